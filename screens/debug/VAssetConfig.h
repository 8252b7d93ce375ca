#pragma once
// The base of a tuning control for one kind of value asset (A): it keeps the asset, names it in
// its label, and follows the asset while enabled, so a value written elsewhere (a song's own
// tuning, a loaded tuning file) shows at once.
//
//   control->SetAsset(AssetRegistry::Get("camera.offset.y"));   // must be an A
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Label.h"
#include "screens/debug/IVAssetConfig.h"

template <class A> class VAssetConfig : public engine::Component, public IVAssetConfig {
public:
    A* asset = nullptr;
    engine::Label* labelTf = nullptr;

    // Stores the asset when it is an A (anything else is refused with a warning) and validates.
    void SetAsset(Asset* target) override {
        auto* typed = dynamic_cast<A*>(target);
        if (target != nullptr && typed == nullptr) {
            engine::Log::Warning("Tuning control " + gameObject().name() + " cannot edit " + target->name());
            return;
        }
        Unfollow();
        asset = typed;
        if (isActiveAndEnabled()) Follow();
        Validate();
    }

    virtual void Validate() {
        if (labelTf != nullptr && asset != nullptr) labelTf->text(asset->name());
    }

    void OnEnable() override {
        Follow();
        if (asset != nullptr) Init();
    }
    void OnDisable() override {
        Unfollow();
        Unsubscribe();
    }
    void OnDestroy() override { Unfollow(); }

protected:
    // Takes the asset's present value as the starting point and listens to the control.
    virtual void Init() = 0;
    virtual void Unsubscribe() = 0;
    // The asset changed, by this control or from elsewhere.
    virtual void OnAssetChanged() = 0;

private:
    void Follow() {
        if (asset != nullptr && !following) {
            asset->AddListener(engine::EventKey(this), [this](auto) { OnAssetChanged(); });
            following = true;
        }
    }
    void Unfollow() {
        if (asset != nullptr && following) asset->RemoveListener(engine::EventKey(this));
        following = false;
    }
    bool following = false;
};
