#pragma once
// SHA-256 of a file's bytes, as lower-case hex: what the download cache records beside each
// stored file and checks before serving it.
#include <cstdint>
#include <span>
#include <string>

class FileDigest {
public:
    static std::string Sha256Hex(std::span<const std::uint8_t> bytes);
};
