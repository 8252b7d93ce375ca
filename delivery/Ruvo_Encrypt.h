#pragma once
// The configuration store's ciphers: the name scramble every stored text goes through, and the
// decryption of the store's older encrypted form, read once when a file of that form is found.
#include <optional>
#include <string>
#include <string_view>

class Ruvo_Encrypt {
public:
    // Exclusive-or of every byte with the name (each '\' and '/' in it read as '-'), repeated
    // over the data. Applying it twice gives the data back. An empty name leaves the data as is.
    static void Crypt(std::string& data, std::string_view name);

    // The plain text of an older-form file: Base64 of a 32-byte salt, a 32-byte IV and the cipher
    // text (Rijndael with 256-bit blocks, CBC, PKCS7), keyed by PBKDF2-HMAC-SHA1 over the pass
    // phrase and salt at 1000 rounds. Nothing when the text is not such a file or the pass phrase
    // does not open it.
    static std::optional<std::string> DecryptOld(std::string_view base64Text, std::string_view passPhrase);

    static constexpr int SaltSize = 32;
    static constexpr int BlockSize = 32;
    static constexpr int KeySize = 32;
    static constexpr int Iterations = 1000;
};
