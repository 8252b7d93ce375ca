/*
 * Turns a list of assets into controls: Init creates the group's button, then for each usable
 * asset the template its EditorAssetId names, and hands the asset to the first component there
 * that is an IVAssetConfig. SetShow switches the controls remembered in _configInited. The click
 * handler captures this, so the group must keep its address once Init has run.
 */
#include "screens/debug/VariableGroup.h"

#include "assets/Asset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "screens/debug/IVAssetConfig.h"

void VariableGroup::Init(engine::GameObject* parent, const std::string& buttonTemplate) {
    if (buttonTemplate.empty()) return;
    engine::GameObject* button = engine::Templates::Instantiate(buttonTemplate, parent);
    if (button == nullptr) return;
    _txtGroupName = button->GetComponentInChildren<engine::Label>(true);
    if (_txtGroupName == nullptr) return;
    _txtGroupName->text(groupName);
    if (auto* click = button->GetComponent<engine::Button>()) {
        click->onClick.Clear();
        click->onClick.Add(engine::EventKey(this), [this] { ToggleShow(); });
    }
    for (Asset* asset : lstAsset) {
        if (asset == nullptr) continue;
        const std::string id = asset->EditorAssetId();
        if (id.empty() || !TemplateExists(id)) continue;
        engine::GameObject* control = engine::Templates::Instantiate(id, parent);
        if (control == nullptr) continue;
        // Remembered before the component is looked for, so a control that cannot take an asset
        // still shows and hides with the group.
        _configInited.push_back(control);
        IVAssetConfig* config = nullptr;
        for (engine::Component* component : control->GetComponents<engine::Component>())
            if ((config = dynamic_cast<IVAssetConfig*>(component)) != nullptr) break;
        if (config == nullptr) {
            engine::Log::Warning("Cannot cast target to VAssetConfig " + control->name());
            continue;
        }
        config->SetAsset(asset);
    }
    SetShow(true);
}

void VariableGroup::SetShow(bool show) {
    _showed = show;
    for (engine::GameObject* control : _configInited)
        control->SetActive(show);
}

bool VariableGroup::TemplateExists(const std::string& id) {
    // Negative answers are cached too, so a missing template is asked for only once per group.
    auto found = _cacheResourceLoad.find(id);
    if (found == _cacheResourceLoad.end())
        found = _cacheResourceLoad.emplace(id, engine::Templates::Has(id)).first;
    return found->second;
}
