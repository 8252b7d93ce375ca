/*
 * Reads the content password from the settings on each call; an empty value counts as missing.
 */
#include "content/GlobalKey.h"

#include "content/CryptoHelper.h"
#include "engine/Settings.h"

std::string GlobalKey::GetMidiKey() {
    auto key = engine::Settings::Get("content.password");
    if (!key || key->empty()) throw CryptoError("the content password setting is missing");
    return *key;
}
