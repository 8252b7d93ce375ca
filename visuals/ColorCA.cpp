/*
 * Links a colour asset to four optional float assets: LoadAuthoring resolves them, ConnectChildren
 * fills them from the colour and subscribes, and later channel changes come in through
 * OnElementChange.
 */
#include "visuals/ColorCA.h"

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"

namespace {

void Write(FloatAsset* channel, float value) {
    if (channel && channel->Value() != value) channel->Value(value);
}

} // namespace

void ColorCA::Value(Color value) {
    ComposeAsset::Value(value);
    const Color& now = Value();
    Write(r, now.r);
    Write(g, now.g);
    Write(b, now.b);
    Write(a, now.a);
}

void ColorCA::ConnectChildren() {
    if (connected) return;
    // Set before a channel is touched, so a call that comes back here during the writes returns at
    // once.
    connected = true;
    const Color now = Value();
    Write(r, now.r);
    Write(g, now.g);
    Write(b, now.b);
    Write(a, now.a);
    for (FloatAsset* channel : {r, g, b, a})
        if (channel) channel->AddListener(this, &ColorCA::OnElementChange);
}

// Starts from the present colour so that an absent channel keeps its part, and stores through the
// base class, which skips the writes back to the channels.
void ColorCA::OnElementChange(float) {
    Color rebuilt = Value();
    if (r) rebuilt.r = r->Value();
    if (g) rebuilt.g = g->Value();
    if (b) rebuilt.b = b->Value();
    if (a) rebuilt.a = a->Value();
    ComposeAsset::Value(rebuilt);
}

void ColorCA::LoadAuthoring(const nlohmann::json& entry) {
    ComposeAsset::LoadAuthoring(entry);
    r = AssetRegistry::Reference<FloatAsset>(entry, "r");
    g = AssetRegistry::Reference<FloatAsset>(entry, "g");
    b = AssetRegistry::Reference<FloatAsset>(entry, "b");
    a = AssetRegistry::Reference<FloatAsset>(entry, "a");
}
