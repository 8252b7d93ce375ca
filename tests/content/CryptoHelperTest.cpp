/*
 * Checks that chart content encrypts and decrypts with a key derived from the password and salt in
 * the settings. Each test starts from the same two overrides; one compares with a fixed cipher
 * text, one round-trips several lengths, and one changes the key, the data or the settings and
 * expects CryptoError.
 */
#include <gtest/gtest.h>

#include "content/CryptoHelper.h"
#include "content/GlobalKey.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "tests/support/FreshRuntime.h"

namespace {

// Reads two digits per byte. An odd last digit is dropped, and a pair such as "zz" makes std::stoi
// throw.
std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

class CryptoHelperTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Settings::Override("content.password", "Test-Chart-Password-22");
        engine::Settings::Override("content.salt", "0123456789abcdef");
    }
    const std::vector<uint8_t> header = FromHex("4d546864000000060000000001e0");
};

// The ciphertext was made outside the game (hashlib PBKDF2 and the openssl command), so it pins the
// whole layout: the digest of the password, the salt, the iteration count, key then IV.
TEST_F(CryptoHelperTest, DecryptsWhatAnIndependentToolEncrypted) {
    const auto cipher = FromHex("5fb855d2721ecfc80e25e9f96b6578b7");
    EXPECT_EQ(CryptoHelper::DeCryptContentFile(cipher), header);
    // Equality works because no random part enters: the same password and salt give the same key
    // and IV. The 14 bytes of header fit one padded block of 16.
    EXPECT_EQ(CryptoHelper::EnCryptContentFile(header), cipher);
    EXPECT_EQ(GlobalKey::GetMidiKey(), "Test-Chart-Password-22");
}

TEST_F(CryptoHelperTest, RoundTripsAnyLengthWithPadding) {
    for (size_t n : {0, 1, 15, 16, 17, 4096}) {
        std::vector<uint8_t> plain(n);
        for (size_t i = 0; i < n; ++i)
            plain[i] = uint8_t(i * 7);
        const auto cipher = CryptoHelper::EnCryptContentFile(plain);
        // Padding is added even to whole blocks: 15 bytes become 16, but 16 become 32, and an
        // empty input becomes 16.
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16);
        EXPECT_EQ(CryptoHelper::DeCryptContentFile(cipher), plain) << n;
    }
}

TEST_F(CryptoHelperTest, WrongKeyDamagedOrEmptyDataFailsWithoutLoggingTheKey) {
    engine::LogCapture capture;
    const auto cipher = CryptoHelper::EnCryptContentFile(std::vector<uint8_t>(100, 0x41));
    auto truncated = cipher;
    // 100 bytes encrypt to 112; cutting 3 leaves 109, which is no whole number of 16-byte blocks.
    truncated.erase(truncated.end() - 3, truncated.end());
    EXPECT_THROW(CryptoHelper::DeCryptContentFile(truncated), CryptoError);
    EXPECT_THROW(CryptoHelper::DeCryptContentFile(std::vector<uint8_t>{}), CryptoError);
    const auto otherKey = CryptoHelper::PasswordBytes("Another-Password-22chr");
    EXPECT_THROW(CryptoHelper::AES_Decrypt(cipher, otherKey), CryptoError);

    // The kept key follows the settings: a new password or salt is derived afresh.
    CryptoHelper::PrepareContentKey();
    engine::Settings::Override("content.password", "Another-Password-22chr");
    EXPECT_THROW(CryptoHelper::DeCryptContentFile(cipher), CryptoError);
    engine::Settings::Override("content.password", "Test-Chart-Password-22");
    // Only the last digit of the salt differs and the password is right again, so the salt alone
    // must cause the failure.
    engine::Settings::Override("content.salt", "0123456789abcdee");
    EXPECT_THROW(CryptoHelper::DeCryptContentFile(cipher), CryptoError);

    engine::Settings::Override("content.salt", "not hex at all!!");
    EXPECT_THROW(CryptoHelper::DeCryptContentFile(cipher), CryptoError);
    EXPECT_THROW(CryptoHelper::PrepareContentKey(), CryptoError);
    for (const auto& line : capture.Lines())
        EXPECT_EQ(line.text.find("Test-Chart-Password-22"), std::string::npos);
}

} // namespace
