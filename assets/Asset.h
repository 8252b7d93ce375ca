#pragma once
// The base of every shared data asset: a named object with one instance for the whole run,
// created from the asset catalogue (resources/assets/) and shared by every holder. Value assets
// (AssetT<T>) build on it; the text forms declared here are what remote configuration, A/B tests
// and the saved-asset store call by name without knowing the asset's kind.
#include <any>
#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>

#include "assets/Fields.h"
#include "engine/Event.h"

// Where a value asset keeps its value while the game runs: Persistent assets start from their
// stored value, Runtime assets from the type's default.
enum class AssetMode : int32_t { Persistent = 0, Runtime = 1 };
ORBALO_ENUM_NAMES(AssetMode, Persistent, Runtime)

// A composite asset whose parts are assets themselves (a list and its selected index). A part
// names its composite as parentAsset and connects it on first use.
class IParentAsset {
public:
    virtual void ConnectChildren() = 0;

protected:
    ~IParentAsset() = default;
};

class Asset {
public:
    Asset() = default;
    explicit Asset(std::string name) : assetName(std::move(name)) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& name() const { return assetName; }
    void name(std::string value) { assetName = std::move(value); }

    std::string suffixName;
    AssetMode mode = AssetMode::Persistent;
    IParentAsset* parentAsset = nullptr;
    // Freeze switch: every write to the value is refused while it is set.
    bool keepValue = false;
    // Raised after every change, after the typed listeners.
    engine::Event<> evt;

    virtual std::string ToString() { return ToJson(); }
    virtual void FromJson(std::string_view json);
    virtual void RuntimeInit() {}
    virtual void FromOtherAsset(Asset& other);
    virtual void FromString(std::string_view) {}
    // Whether FromString would take the text as a value (without taking it or logging).
    virtual bool ReadsText(std::string_view text) { return !text.empty(); }
    virtual void FromCSV(std::string_view) {}
    virtual void TriggerChange() {}
    virtual std::string ToJson();
    // The tuning-panel control for this kind of asset; empty means no control.
    virtual std::string EditorAssetId() const { return {}; }
    virtual std::type_index getTypeT() const { return typeid(*this); }
    virtual void SetValue(std::string_view) {}
    virtual void ViewCurrentValue() {}
    virtual std::any getTValue() { return {}; }

    // Applies this asset's catalogue entry (its authoring values: mode, freeze flag, suffix,
    // parent, stored value, ...). Kinds with authoring fields of their own extend it and call the
    // base first. Throws std::invalid_argument or a JSON error for an entry it cannot read.
    virtual void LoadAuthoring(const nlohmann::json& entry);

    // The name under which the asset's value is saved: every '.' becomes '_'.
    std::string CacheName() const;
    std::string getAssetVariableName(bool replaceSuffix) const;
    // ball.jump.height -> ballJumpHeight; with replaceSuffix, every occurrence of the suffix is
    // cut from the name first.
    static std::string StringToVariableName(std::string_view name, bool replaceSuffix,
                                            std::string_view suffixName);
    void DebugAssetName() const;

    // Listeners without the value, on evt; each is a member once.
    template <class C, class B>
    requires std::derived_from<C, B>
    void AddListenner(C* object, void (B::*action)()) {
        if (object == nullptr || action == nullptr) return;
        evt.Remove(static_cast<B*>(object), action);
        evt.Add(static_cast<B*>(object), action);
    }
    template <class F>
    requires std::is_invocable_v<F&>
    void AddListenner(engine::EventKey key, F&& action) {
        evt.Remove(key);
        evt.Add(key, std::forward<F>(action));
    }
    template <class C, class B>
    requires std::derived_from<C, B>
    void RemoveListenner(C* object, void (B::*action)()) { evt.Remove(static_cast<B*>(object), action); }
    void RemoveListenner(engine::EventKey key) { evt.Remove(key); }

protected:
    // Reads entry[key] into field when the catalogue entry has that key.
    template <class F> static void ReadAuthoring(const nlohmann::json& entry, const char* key, F& field) {
        if (auto it = entry.find(key); it != entry.end()) it->get_to(field);
    }

private:
    std::string assetName;
};
