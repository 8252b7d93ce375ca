#pragma once
// The part every chart command shares: read a content file (or standard input for "-"), hand
// its bytes to the command, and turn a read, size, decryption or format failure into one clear
// line and exit code 1.
#include <cstdint>
#include <iostream>
#include <span>
#include <string>

#include "content/BinaryContentFile.h"
#include "content/ContentFormatError.h"
#include "tools/ToolFiles.h"

// The largest encrypted content file the tool reads: the reader's limit plus the cipher padding.
inline constexpr uint64_t MaxChartFileBytes = BinaryContentFile::MaxContentBytes + 16;

template <class Body> int WithChartFile(const std::string& file, Body body) {
    std::string error;
    auto bytes = ToolFiles::ReadInput(file, error, MaxChartFileBytes);
    if (!bytes) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    try {
        return body(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    } catch (const ContentFormatError& e) {
        std::cerr << "error: " << file << ": " << e.what() << " (" << e.InnerMessage() << ")\n";
    } catch (const std::exception& e) {
        std::cerr << "error: " << file << ": " << e.what() << "\n";
    }
    return 1;
}
