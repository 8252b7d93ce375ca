#pragma once
// Object templates: a template is a builder function registered by name; instantiating one
// creates a fresh root object named after the template and runs the builder on it, so every
// instance is an independent copy.
#include <functional>
#include <string>

namespace engine {

class GameObject;

using TemplateBuilder = std::function<void(GameObject& root)>;

class Templates {
public:
    // Registrations are code and stay across runtime resets; registering a name again
    // replaces its builder.
    static void Register(const std::string& name, TemplateBuilder build);
    static bool Has(const std::string& name);
    // The new instance under `parent` (at its local origin), or, for an unknown name, null and
    // the warning "Template '<name>' is not registered".
    static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);
};

} // namespace engine
