#pragma once
// A content file that cannot be read. The message is "Midi Failed to Load!"; InnerMessage() tells
// what was wrong.
#include <stdexcept>
#include <string>

class ContentFormatError : public std::runtime_error {
public:
    explicit ContentFormatError(const std::string& message, std::string inner = {})
        : std::runtime_error(message), inner(std::move(inner)) {}
    const std::string& InnerMessage() const { return inner; }

private:
    std::string inner;
};
