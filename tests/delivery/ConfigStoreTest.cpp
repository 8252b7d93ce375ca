// The configuration store: scrambled files under config/, the older encrypted form converted on
// first read, and damaged files treated as absent.
#include <gtest/gtest.h>
#include <mcrypt.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <filesystem>

#include "delivery/Ruvo_Encrypt.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "tests/support/FreshRuntime.h"

namespace {
namespace fs = std::filesystem;

// Writes a file in the store's older form the way its old writer did: Base64 of salt, IV and the
// Rijndael-256 CBC cipher text of the PKCS7-padded text.
std::string EncryptOlderForm(const std::string& plain, const std::string& passPhrase) {
    unsigned char salt[32], iv[32], key[32];
    RAND_bytes(salt, sizeof salt);
    RAND_bytes(iv, sizeof iv);
    // The key depends on the salt, so the salt has to be stored in the file; a reader gets the
    // same 32 bytes only with the same 1000 rounds.
    PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt, sizeof salt, 1000,
                           sizeof key, key);
    std::string data = plain;
    // The padding is 1 to 32 bytes, each holding the padding length. The text "{}" gets 30 bytes
    // of value 30, and a text of 32 bytes gets a whole extra block.
    size_t pad = 32 - data.size() % 32;
    data.append(pad, static_cast<char>(pad));
    // Rijndael with a block of 256 bits is not AES, whose block is 128 bits, so an AES cipher
    // cannot stand in for libmcrypt here.
    MCRYPT module =
        mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    // mcrypt_generic_init takes the IV through a writable pointer; the copy keeps the bytes that
    // are stored in the file as they were.
    std::string ivCopy(reinterpret_cast<char*>(iv), sizeof iv);
    mcrypt_generic_init(module, key, sizeof key, ivCopy.data());
    mcrypt_generic(module, data.data(), static_cast<int>(data.size()));
    mcrypt_generic_deinit(module);
    mcrypt_module_close(module);
    std::string raw = std::string(reinterpret_cast<char*>(salt), sizeof salt) +
                      std::string(reinterpret_cast<char*>(iv), sizeof iv) + data;
    // Four characters for each started group of three bytes, plus one for the terminator that
    // EVP_EncodeBlock writes and the resize removes. For "{}", 96 raw bytes give 128 characters.
    std::string out(4 * ((raw.size() + 2) / 3) + 1, '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

class ConfigStore : public testsupport::FreshRuntime {
protected:
    // A bare name is the older encrypted form; the present form has _1 after the name.
    fs::path Store(const std::string& name) { return dataDir / "config" / name; }
};

TEST_F(ConfigStore, SavedTextReadsBackAndIsScrambledWithItsName) {
    const std::string json = R"({"diamond":120,"name":"Ünïcode ✓"})";
    ASSERT_TRUE(Ruvo_Web::SaveConfig(json, "player_data"));

    std::optional<std::string> onDisk = engine::Files::ReadAll(Store("player_data_1"));
    ASSERT_TRUE(onDisk);
    EXPECT_NE(*onDisk, json);
    // Crypt works in place and is its own inverse under the same name, so the call that scrambles
    // also unscrambles.
    std::string unscrambled = *onDisk;
    Ruvo_Encrypt::Crypt(unscrambled, "player_data");
    EXPECT_EQ(unscrambled, json);
    std::string underOtherName = *onDisk;
    Ruvo_Encrypt::Crypt(underOtherName, "player_datb");
    EXPECT_NE(underOtherName, json);

    std::string text;
    EXPECT_TRUE(Ruvo_Web::readFromCache("player_data", text));
    EXPECT_EQ(text, json);
    EXPECT_FALSE(Ruvo_Web::readFromCache("other", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(Ruvo_Web::readFromCache("", text));
}

TEST_F(ConfigStore, ScrambleReadsSlashesInTheNameAsDashes) {
    std::string a = "some stored text", b = a;
    Ruvo_Encrypt::Crypt(a, "a/b\\c");
    Ruvo_Encrypt::Crypt(b, "a-b-c");
    EXPECT_EQ(a, b);
    std::string untouched = "text";
    Ruvo_Encrypt::Crypt(untouched, "");
    EXPECT_EQ(untouched, "text");
}

TEST_F(ConfigStore, OlderFormIsConvertedOnFirstReadAndKept) {
    const std::string json = R"({"volume":0.5})";
    std::string passPhrase = engine::Settings::GetOr("config.passphrase", "");
    ASSERT_EQ(passPhrase.size(), 12u);
    ASSERT_TRUE(engine::Files::WriteAtomic(Store("sound_volume"), EncryptOlderForm(json, passPhrase)));
    // Asking whether a config exists counts the older form but must not convert it; that is left
    // to the first read.
    EXPECT_TRUE(Ruvo_Web::CheckHaveConfig("sound_volume"));
    EXPECT_FALSE(fs::exists(Store("sound_volume_1")));

    std::string text;
    ASSERT_TRUE(Ruvo_Web::readFromCache("sound_volume", text));
    EXPECT_EQ(text, json);
    ASSERT_TRUE(fs::exists(Store("sound_volume_1")));
    EXPECT_TRUE(fs::exists(Store("sound_volume")));

    // Later reads use the converted file: the older one no longer matters.
    fs::remove(Store("sound_volume"));
    ASSERT_TRUE(Ruvo_Web::readFromCache("sound_volume", text));
    EXPECT_EQ(text, json);
}

TEST_F(ConfigStore, DamagedFilesAreReportedAndTreatedAsAbsent) {
    std::string passPhrase = engine::Settings::GetOr("config.passphrase", "");
    std::string good = EncryptOlderForm("{}", passPhrase);
    // The texts fail at different steps. "QUJD" decodes to 3 bytes, short of the 64 for salt and
    // IV; the cut text is still valid Base64 but leaves 26 cipher bytes instead of 32; the last
    // one is whole and can fail only once decrypted.
    struct Case {
        const char* what;
        std::string olderForm;
    } cases[] = {
        {"not Base64", "%%%% not base64 %%%%"},
        {"too short", "QUJD"},
        {"truncated cipher text", good.substr(0, good.size() - 8)},
        {"wrong pass phrase", EncryptOlderForm("{}", "another-pass")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dataDir / "config");
        ASSERT_TRUE(engine::Files::WriteAtomic(Store("table"), c.olderForm));
        engine::LogCapture capture;
        std::string text = "stale";
        EXPECT_FALSE(Ruvo_Web::readFromCache("table", text));
        EXPECT_EQ(text, "");
        EXPECT_TRUE(capture.HasWarning("Cannot convert the older config file: table"));
        EXPECT_FALSE(fs::exists(Store("table_1")));
        // A failed conversion must leave the older file untouched, since no converted copy exists.
        EXPECT_EQ(engine::Files::ReadAll(Store("table")), c.olderForm);
    }

    // A present-form file whose bytes no longer unscramble to text.
    std::string broken = "\xff\xfe\xfd";
    // The bytes are scrambled first, so reading restores exactly this sequence, and 0xff can never
    // occur in UTF-8 text.
    Ruvo_Encrypt::Crypt(broken, "table");
    ASSERT_TRUE(engine::Files::WriteAtomic(Store("table_1"), broken));
    engine::LogCapture capture;
    std::string text;
    EXPECT_FALSE(Ruvo_Web::readFromCache("table", text));
    EXPECT_TRUE(capture.HasWarning("Damaged config file: table"));
}

TEST_F(ConfigStore, NamesThatLeaveTheStoreAreRefused) {
    // Saving and reading both refuse these names. "a/b" would stay below the folder, but a name
    // with a separator is refused all the same.
    for (const char* name : {"../escape", "/etc/passwd", "a/b", "..", "a\\b"}) {
        SCOPED_TRACE(name);
        engine::LogCapture capture;
        EXPECT_FALSE(Ruvo_Web::SaveConfig("{}", name));
        std::string text;
        EXPECT_FALSE(Ruvo_Web::readFromCache(name, text));
        EXPECT_TRUE(capture.HasWarning(std::string("File name leaves its folder: ") + name));
    }
    EXPECT_FALSE(fs::exists(dataDir.parent_path() / "escape_1"));
}

} // namespace
