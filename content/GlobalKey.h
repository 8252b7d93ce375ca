#pragma once
// Where the game keeps the content password: a setting, never a constant in the code.
#include <string>

class GlobalKey {
public:
    // The content password (setting "content.password"); throws CryptoError when it is missing.
    static std::string GetMidiKey();
};
