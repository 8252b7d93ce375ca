#pragma once
// What the test collection knows of one asset-based A/B test, whatever its option kind.
#include <string>
#include <string_view>

class ABModel;

class IABTestInfo {
public:
    virtual const std::string& ID() const = 0;
    virtual void FromJson(std::string_view json) = 0;
    virtual void InitOption() = 0;
    virtual std::string RandomOption() = 0;
    virtual ABModel* model() = 0;
    virtual float stWeight() const = 0;
    virtual void stWeight(float value) = 0;

protected:
    ~IABTestInfo() = default;
};
