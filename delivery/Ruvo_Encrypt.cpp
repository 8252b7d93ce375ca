/*
 * Holds two separate transformations: Crypt scrambles data in place with a name as the key, and
 * DecryptOld opens a Base64 text under a pass phrase. The decoded text is laid out as salt,
 * initialisation vector, then ciphertext. DecryptOld derives the key from the pass phrase and
 * salt, decrypts, and strips the padding; each failure on the way gives an empty optional.
 */
#include "delivery/Ruvo_Encrypt.h"

#include <mcrypt.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Base64 with the usual alphabet; line breaks and spaces (as older writers left them) are
// skipped, anything else that is not Base64 rejects the text.
std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        clean.push_back(c);
    }
    // Base64 comes in groups of four characters, each giving three bytes, which also sizes the
    // output below.
    if (clean.empty() || clean.size() % 4 != 0) return std::nullopt;
    std::string out(clean.size() / 4 * 3, '\0');
    int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = clean.ends_with("==") ? 2 : clean.ends_with("=") ? 1 : 0;
    // "QQ==" decodes to three bytes, of which two are padding, leaving "A".
    out.resize(static_cast<size_t>(written) - padding);
    return out;
}

} // namespace

// XOR with the repeating name, so a second call with the same name restores the data. Both slashes
// become "-", which makes "a/b" and "a\b" the same key. An empty name leaves the data as it is and
// avoids a modulo by zero.
void Ruvo_Encrypt::Crypt(std::string& data, std::string_view name) {
    if (name.empty()) return;
    std::string key(name);
    std::replace(key.begin(), key.end(), '\\', '-');
    std::replace(key.begin(), key.end(), '/', '-');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(data[i] ^ key[i % key.size()]);
}

std::optional<std::string> Ruvo_Encrypt::DecryptOld(std::string_view base64Text,
                                                    std::string_view passPhrase) {
    std::optional<std::string> raw = DecodeBase64(base64Text);
    // Room for the salt, the vector and at least one cipher block; this also guarantees that the
    // plain text has a last byte to read below.
    if (!raw || raw->size() < static_cast<size_t>(SaltSize + BlockSize + BlockSize)) return std::nullopt;
    size_t cipherSize = raw->size() - SaltSize - BlockSize;
    if (cipherSize % BlockSize != 0) return std::nullopt;

    unsigned char key[KeySize];
    if (PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()),
                               reinterpret_cast<const unsigned char*>(raw->data()), SaltSize, Iterations,
                               KeySize, key) != 1)
        return std::nullopt;

    // In mcrypt's naming, 256 is the block size in bits. AES has only 128-bit blocks, so OpenSSL's
    // AES cannot stand in here.
    MCRYPT module =
        mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    if (module == MCRYPT_FAILED) return std::nullopt;
    std::vector<char> iv(raw->begin() + SaltSize, raw->begin() + SaltSize + BlockSize);
    std::string plain = raw->substr(SaltSize + BlockSize);
    bool opened = mcrypt_generic_init(module, key, KeySize, iv.data()) >= 0;
    // Decrypts in place, so the buffer holds ciphertext before this call and padded plain text
    // after it.
    if (opened) opened = mdecrypt_generic(module, plain.data(), static_cast<int>(plain.size())) == 0;
    if (opened) mcrypt_generic_deinit(module);
    mcrypt_module_close(module);
    // Unlike a plain memset, this wipe is not optimised away.
    OPENSSL_cleanse(key, sizeof key);
    if (!opened) return std::nullopt;

    // PKCS7: the last byte says how many bytes of padding, each holding that same count.
    unsigned char pad = static_cast<unsigned char>(plain.back());
    // The upper bound keeps the start of the loop below inside the text. If 64 bytes end in 5, the
    // last five must all be 5, and 59 bytes remain.
    if (pad == 0 || pad > BlockSize) return std::nullopt;
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (static_cast<unsigned char>(plain[i]) != pad) return std::nullopt;
    return plain.substr(0, plain.size() - pad);
}
