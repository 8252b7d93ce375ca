/*
 * Passes an item index to the handler that draws it, looking that handler up at most once.
 */
#include "catalog/RItem.h"

#include "engine/GameObject.h"

void RItem::Index(int value) {
    if (value == index) return;
    // Stored before the redraw, because Reset hands this field to the handler.
    index = value;
    Reset();
}

void RItem::Reset() {
    if (!inited) {
        inited = true;
        if (handler == nullptr && go != nullptr) handler = go->GetComponent<IRecycleItem>();
    }
    if (handler != nullptr) handler->Reset(index);
}
