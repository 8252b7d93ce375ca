/*
 * Hashes the bytes in one call and writes each digest byte as two digits, high half first, so 0xA7
 * becomes "a7" and the text has 64 characters.
 */
#include "delivery/FileDigest.h"

#include <openssl/sha.h>

#include <array>

std::string FileDigest::Sha256Hex(std::span<const std::uint8_t> bytes) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(bytes.data(), bytes.size(), digest.data());
    constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        text.push_back(hex[byte >> 4]);
        text.push_back(hex[byte & 15]);
    }
    return text;
}
