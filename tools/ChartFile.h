#pragma once
// The part every chart command shares: read a content file, hand its bytes to the command, and
// turn a read, decryption or format failure into one clear line and exit code 1.
#include <cstdint>
#include <iostream>
#include <span>
#include <string>

#include "content/ContentFormatError.h"
#include "engine/Files.h"

template <class Body> int WithChartFile(const std::string& file, Body body) {
    auto bytes = engine::Files::ReadAll(file);
    if (!bytes) {
        std::cerr << "error: cannot read " << file << "\n";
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
