/*
 * Wakes each root's inactive children in list order, then its components from last to first,
 * inside a task that Start launches.
 */
#include "screens/ActivateScene.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

void ActivateScene::Start() {
    StartTask(Stage());
}

engine::Task ActivateScene::Stage() {
    int startFrame = engine::Time::frameCount();
    int done = 0;
    for (Root& root : roots) {
        for (engine::GameObject* child : root.children) {
            if (child == nullptr || child->activeSelf()) continue;
            child->SetActive(true);
            // The count runs on across lists and roots; children already active and null entries
            // use up none of it.
            if (++done % 2 == 0) co_await engine::WaitFrame();
        }
        for (auto it = root.components.rbegin(); it != root.components.rend(); ++it) {
            if (*it == nullptr) continue;
            (*it)->SetEnabled(true);
            if (++done % 2 == 0) co_await engine::WaitFrame();
        }
    }
    framesTaken = engine::Time::frameCount() - startFrame;
}
