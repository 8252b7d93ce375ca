#pragma once
// Encryption of the song content files: AES-256-CBC with PKCS#7 padding, key and IV derived by
// PBKDF2-HMAC-SHA1 (1000 iterations, the content salt) from the SHA-256 digest of the content
// password. The password and salt are the settings "content.password" and "content.salt" (hex).
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

// A wrong key, damaged data or a missing key setting.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CryptoHelper {
public:
    // Decrypts a content file with the content password.
    static std::vector<uint8_t> DeCryptContentFile(std::span<const uint8_t> data);
    // Decrypts with a given password digest.
    static std::vector<uint8_t> AES_Decrypt(std::span<const uint8_t> data,
                                            std::span<const uint8_t> passwordBytes);

    // The inverse, in the layout the reader expects (for the content tool and test fixtures).
    static std::vector<uint8_t> EnCryptContentFile(std::span<const uint8_t> data);
    static std::vector<uint8_t> AES_Encrypt(std::span<const uint8_t> data,
                                            std::span<const uint8_t> passwordBytes);

    // Derives and keeps the content key now (a thousand HMAC rounds, about 1.5 ms), so that the
    // first song load of a run does not pay for it. Throws CryptoError when a setting is missing.
    static void PrepareContentKey();

    // SHA-256 of the password's UTF-8 bytes.
    static std::array<uint8_t, 32> PasswordBytes(std::string_view password);
};
