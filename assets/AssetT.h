#pragma once
// The generic value asset: one shared value of type T with typed listeners, called synchronously
// on every accepted change. Holders read and write Value(); remote configuration writes it by
// name through the text forms (FromString, FromJson, SetValue).
//
// Typed listeners take the new value as Arg: by value for numbers, enumerations and pointers, by
// const reference for everything else (void OnState(GameState), void OnName(const std::string&)).
// A kind that overrides one of the two Value() operations re-exposes the other with
// `using AssetT<T>::Value;`.
#include <any>
#include <charconv>
#include <concepts>
#include <fmt/format.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "assets/Asset.h"
#include "assets/JsonText.h"
#include "assets/Ruvo_Helper.h"
#include "assets/XReader.h"
#include "engine/Application.h"
#include "engine/Log.h"

template <class T>
concept JsonReadable = requires(const nlohmann::json& j, T& value) {
    j.get_to(value);
};
template <class T>
concept JsonWritable = requires(const T& value) {
    nlohmann::json(value);
};

template <class T> class AssetT : public Asset {
public:
    using ValueType = T;
    using Arg = std::conditional_t<std::is_scalar_v<T>, T, const T&>;
    using Asset::Asset;

    // When set, writing a value equal to the present one is ignored (no notification).
    bool ShouldCheckChange = true;
    // The stored value (the authoring value, changed by writes in Persistent mode).
    T _value{};
    // The run-time value used in Runtime mode.
    T _current{};
    bool _inited = false;
    engine::Event<Arg> _onChange;

    virtual void Init() {
        if (_inited) {
            engine::Log::Warning(name() + " ---> Inited before");
            return;
        }
        _inited = true;
        // A Runtime asset starts every run from the default, never from its stored value.
        if (mode == AssetMode::Runtime) _current = T{};
        if (parentAsset != nullptr) parentAsset->ConnectChildren();
    }

    virtual const T& Value() {
        if (!_inited) Init();
        return mode != AssetMode::Persistent ? _current : _value;
    }

    virtual void Value(T v) {
        if (!_inited) Init();
        if (keepValue) {
            engine::Log::Warning(name() + ": force don't change value");
            return;
        }
        if (!engine::Application::IsPlaying()) {
            // Authoring tools edit the stored value itself.
            ShowDebugChanged(_current, v);
            _value = v;
            _current = std::move(v);
            TriggerChange();
            return;
        }
        switch (mode) {
        case AssetMode::Persistent:
            WriteChecked(_value, std::move(v));
            return;
        case AssetMode::Runtime:
            WriteChecked(_current, std::move(v));
            return;
        }
        engine::Log::Warning("Something wrong - unsupported mode: " +
                             std::to_string(static_cast<int32_t>(mode)));
    }

    void NotifyChange() { TriggerChange(); }
    // Debug hook called before every accepted write.
    void ShowDebugChanged(const T&, const T&) {}

    // Typed listeners. Adding removes the same listener first, so a listener is registered once
    // and a re-added one moves to the end of the call order. Empty listeners are ignored.
    template <class C, class B>
    requires std::derived_from<C, B>
    void AddListener(C* object, void (B::*callback)(Arg)) {
        if (object == nullptr || callback == nullptr) return;
        _onChange.Remove(static_cast<B*>(object), callback);
        _onChange.Add(static_cast<B*>(object), callback);
    }
    template <class F>
    requires std::is_invocable_v<F&, Arg>
    void AddListener(engine::EventKey key, F&& callback) {
        if constexpr (std::is_constructible_v<bool, F&>)
            if (!static_cast<bool>(callback)) return;
        _onChange.Remove(key);
        _onChange.Add(key, std::forward<F>(callback));
    }
    template <class C, class B>
    requires std::derived_from<C, B>
    void RemoveListener(C* object, void (B::*callback)(Arg)) {
        _onChange.Remove(static_cast<B*>(object), callback);
    }
    void RemoveListener(engine::EventKey key) { _onChange.Remove(key); }

    void TriggerChange() override {
        // Listeners get a copy: one that writes this asset again must not pull the value out from
        // under the listeners after it.
        T present = Value();
        _onChange.Invoke(present);
        evt.Invoke();
    }

    std::string ToString() override {
        const T& value = Value();
        if constexpr (std::is_same_v<T, std::string>) {
            return value;
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<T>) {
            return Ruvo_Helper::NumberText(value);
        } else if constexpr (NamedEnum<T>) {
            std::string_view member = EnumName(value);
            return member.empty() ? std::to_string(static_cast<std::underlying_type_t<T>>(value))
                                  : std::string(member);
        } else if constexpr (JsonWritable<T>) {
            return nlohmann::json(value).dump();
        } else {
            return name();
        }
    }

    std::string ToJson() override {
        if constexpr (JsonWritable<T>) {
            return nlohmann::json(JsonSource()).dump();
        } else {
            return "{}";
        }
    }

    void FromJson(std::string_view json) override {
        if (json.empty()) {
            engine::Log::Warning("Invalid json - should not be null or empty!");
            return;
        }
        std::optional<T> read;
        try {
            read = ReadJsonText(json);
        } catch (const nlohmann::json::exception& error) {
            WarnJson(error.what(), json);
        } catch (const std::invalid_argument& error) {
            WarnJson(error.what(), json);
        }
        if (read) Value(std::move(*read));
    }

    void FromOtherAsset(Asset& other) override { Value(ReadJsonText(other.ToJson())); }

    void FromString(std::string_view text) override {
        if (text.empty()) {
            engine::Log::Warning("Invalid value - should not be null or empty!");
            return;
        }
        std::optional<T> read;
        try {
            read = XReader::GetValue<T>(text);
        } catch (const std::invalid_argument& error) {
            engine::Log::Warning("parse value error: " + std::string(error.what()) + "\n\n" +
                                 engine::Log::Excerpt(text));
            return;
        }
        if (!read) {
            engine::Log::Warning(fmt::format("Parse fail, value [{0}] name [{1}] value length [{2}]: ",
                                             engine::Log::Excerpt(text), name(), text.size()));
            return;
        }
        Value(std::move(*read));
    }

    bool ReadsText(std::string_view text) override {
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_arithmetic_v<T> ||
                      NamedEnum<T> || std::is_same_v<T, glm::vec3>)
            return XReader::Reads<T>(text);
        else
            return Asset::ReadsText(text);
    }

    void SetValue(std::string_view text) override {
        // A debug entry point: whatever cannot become a T is dropped without a word.
        try {
            if (auto read = Ruvo_Helper::GetValue<T>(text)) Value(std::move(*read));
        } catch (const std::exception&) {
        }
    }

    std::type_index getTypeT() const override { return typeid(T); }
    void ViewCurrentValue() override { _value = Value(); }
    std::any getTValue() override {
        if constexpr (std::is_copy_constructible_v<T>)
            return Value();
        else
            return {};
    }

    void LoadAuthoring(const nlohmann::json& entry) override {
        Asset::LoadAuthoring(entry);
        if constexpr (JsonReadable<T>) ReadAuthoring(entry, "value", _value);
    }

protected:
    // The kind's reader behind FromJson and FromOtherAsset; throws on text it cannot read.
    virtual T ReadJsonText(std::string_view text) {
        if constexpr (JsonReadable<T>) {
            return JsonText::Parse(text).template get<T>();
        } else {
            throw std::invalid_argument(name() + " has no JSON form");
        }
    }
    // What the text forms write: the run-time value while a Runtime asset plays, else Value().
    const T& JsonSource() {
        return mode == AssetMode::Runtime && engine::Application::IsPlaying() ? _current : Value();
    }
    // The list in use, for kinds that fill a freshly installed value in place without notifying.
    T& Stored() {
        if (!_inited) Init();
        return mode != AssetMode::Persistent ? _current : _value;
    }

private:
    void WriteChecked(T& slot, T v) {
        if (ShouldCheckChange && Equal(slot, v)) return;
        ShowDebugChanged(slot, v);
        slot = std::move(v);
        TriggerChange();
    }
    static bool Equal(const T& a, const T& b) {
        if constexpr (std::equality_comparable<T>)
            return a == b;
        else
            return false;
    }
    void WarnJson(std::string_view message, std::string_view json) {
        engine::Log::Warning("parse json error: " + std::string(message) + "\n\n" +
                             engine::Log::Excerpt(json));
        engine::Log::Debug(json);
    }
};

// The value of an asset reference, or T's default when the reference is empty.
template <class A> auto ValueOf(A* asset) -> std::remove_cvref_t<decltype(asset->Value())> {
    if (asset == nullptr) return {};
    return asset->Value();
}
