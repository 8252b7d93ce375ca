#include "visuals/ScoreText3D.h"

#include <string>

#include "assets/IntAsset.h"
#include "visuals/Text3D.h"

// From OnEnable and again from Start, so fields set right after AddComponent are followed.
void ScoreText3D::Listen() {
    if (listening == score) return;
    if (listening) listening->RemoveListener(this, &ScoreText3D::Show);
    listening = score;
    if (!listening) return;
    listening->AddListener(this, &ScoreText3D::Show);
    Show(listening->Value());
}

void ScoreText3D::OnDisable() {
    if (listening) listening->RemoveListener(this, &ScoreText3D::Show);
    listening = nullptr;
}

void ScoreText3D::Show(int32_t value) {
    if (text) text->Text(std::to_string(value));
}
