#pragma once
// One untyped value of a content event (a number, a real, a text or raw bytes). Texts and byte
// strings belong to the content file that read them and live as long as it does.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ContentValue {
public:
    enum class Kind : uint8_t { None, Integer, Real, Text, Data };

    ContentValue() = default;
    static ContentValue Integer(int64_t v) {
        ContentValue value;
        value.kind = Kind::Integer;
        value.integer = v;
        return value;
    }
    static ContentValue Real(double v) {
        ContentValue value;
        value.kind = Kind::Real;
        value.real = v;
        return value;
    }
    // text must outlive the value (the content file keeps it).
    static ContentValue Text(const std::string* text, Kind kind = Kind::Text) {
        ContentValue value;
        value.kind = kind;
        value.text = text;
        return value;
    }

    Kind GetKind() const { return kind; }
    bool HasValue() const { return kind != Kind::None; }
    // 0 unless the value is a number.
    int64_t AsInteger() const {
        return kind == Kind::Integer ? integer : kind == Kind::Real ? int64_t(real) : 0;
    }
    double AsReal() const {
        return kind == Kind::Real ? real : kind == Kind::Integer ? double(integer) : 0.0;
    }
    // Empty unless the value is a text or byte string.
    std::string_view AsText() const {
        return (kind == Kind::Text || kind == Kind::Data) ? *text : std::string_view();
    }
    std::span<const uint8_t> AsData() const {
        const std::string_view t = AsText();
        return {reinterpret_cast<const uint8_t*>(t.data()), t.size()};
    }

private:
    Kind kind = Kind::None;
    union {
        int64_t integer = 0;
        double real;
        const std::string* text;
    };
};
