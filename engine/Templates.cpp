/*
 * Keeps builder functions in a map keyed by name and turns a name into a new object by looking its
 * builder up, creating the root and running the builder on it.
 */
#include "engine/Templates.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Built on the first call, so Register can already run during another source file's static
// initialization.
std::map<std::string, TemplateBuilder>& Builders() {
    static std::map<std::string, TemplateBuilder> builders;
    return builders;
}

} // namespace

void Templates::Register(const std::string& name, TemplateBuilder build) {
    Builders()[name] = std::move(build);
}
bool Templates::Has(const std::string& name) {
    return Builders().contains(name);
}

GameObject* Templates::Instantiate(const std::string& name, GameObject* parent) {
    auto it = Builders().find(name);
    if (it == Builders().end()) {
        Log::Warning("Template '" + name + "' is not registered");
        return nullptr;
    }
    // A copy: the builder may register templates itself.
    TemplateBuilder build = it->second;
    GameObject* root = GameObject::Create(name, parent);
    build(*root);
    return root;
}

} // namespace engine
