/*
 * Fills the recycling view's pool with file cards and puts the list back at its first entry. Cards
 * already under the content are reused, and the template makes one only where a slot has none.
 */
#include "screens/filebrowser/ListFileView.h"

#include "catalog/RecycleView.h"
#include "catalog/RecycleView_ScrollRect.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "screens/filebrowser/FileCard.h"

void ListFileView::Start() {
    Reset();
}

void ListFileView::Reset() {
    if (recycleView == nullptr || content == nullptr) return;
    // The pool must be set up before the loop below writes its slots by index.
    if (scrollBinding != nullptr) {
        scrollBinding->Init(poolSize);
    } else {
        recycleView->InitPool(poolSize);
    }
    engine::Transform& parent = content->transform();
    for (int i = 0; i < poolSize; ++i) {
        FileCard* card = nullptr;
        if (i < parent.childCount()) card = parent.GetChild(i).gameObject().GetComponent<FileCard>();
        if (card == nullptr && cardTemplate) card = cardTemplate(content);
        if (card == nullptr) continue;
        card->Reset(i);
        recycleView->pool[size_t(i)] = RItem(&card->gameObject(), card);
    }
    // Children beyond the pool are hidden, as no slot would ever update them.
    for (int i = poolSize; i < parent.childCount(); ++i)
        parent.GetChild(i).gameObject().SetActive(false);
    recycleView->itemPosition(0);
    recycleView->Refresh(true);
}
