#pragma once
// One collapsible group of the tuning panel: a button with the group's name, then one control
// per asset whose kind names a control template (EditorAssetId). The button shows and hides
// the group's controls.
#include <map>
#include <string>
#include <vector>

#include "assets/Fields.h"

class Asset;
namespace engine {
class GameObject;
class Label;
} // namespace engine

struct VariableGroup {
    std::string groupName;
    std::vector<Asset*> lstAsset;
    std::vector<engine::GameObject*> _configInited;
    bool _showed = true;
    engine::Label* _txtGroupName = nullptr;
    // Template id -> whether the built-in template exists (looked up once per id).
    std::map<std::string, bool> _cacheResourceLoad;

    // Builds the group's button from `buttonTemplate` and its controls, all under parent.
    void Init(engine::GameObject* parent, const std::string& buttonTemplate);
    void SetShow(bool show);
    void ToggleShow() { SetShow(!_showed); }

private:
    bool TemplateExists(const std::string& id);
};
