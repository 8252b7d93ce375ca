#pragma once
// One request of the web loader: where to fetch, under which name the last good copy is kept,
// and who hears the answer. Handed to Ruvo_Web::Request, whose retry may rewrite `url`.
#include <functional>
#include <string>

struct LoaderInfo {
    // Empty: only the stored copy answers.
    std::string url;
    // Name of the stored copy in the configuration store; empty: no stored copy.
    std::string cachePath;
    // Store a good answer as the new copy.
    bool saveCache = false;
    // Seconds of frame time to wait for the answer.
    float timeOut = 3.0f;
    // The answer: the response text or the stored copy.
    std::function<void(const std::string&)> onComplete;
    // Neither the network nor the store had a text.
    std::function<void()> onError;
    bool requestTypeGet = true;
};
