/*
 * Applies one state to each live target and remembers it, so Toggle can flip it.
 */
#include "assets/SetActive.h"

void SetActive::Apply(bool value) {
    isActive = value;
    for (const auto& target : targets)
        if (engine::GameObject* object = target.get()) object->SetActive(value);
}
