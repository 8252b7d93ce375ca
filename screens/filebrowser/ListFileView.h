#pragma once
// The file browser's scrolling list: a ring of file cards over the entries of the list asset, so a
// folder or a search result of any length costs poolSize cards.
#include <functional>

#include "engine/Component.h"

class FileCard;
class RecycleView;
class RecycleView_ScrollRect;
namespace engine {
class GameObject;
}

class ListFileView : public engine::Component {
public:
    engine::GameObject* content = nullptr;
    // Makes one card under the content (the card template).
    std::function<FileCard*(engine::GameObject* content)> cardTemplate;
    RecycleView* recycleView = nullptr;
    RecycleView_ScrollRect* scrollBinding = nullptr; // sizes the content for the entries
    int poolSize = 10;

    // Back to the top of the present entries, cards redrawn.
    void Reset();
    void Start() override;
};
