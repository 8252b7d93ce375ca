#pragma once
// What the tuning panel asks of a control: take the asset it edits.
class Asset;

class IVAssetConfig {
public:
    virtual void SetAsset(Asset* asset) = 0;

protected:
    ~IVAssetConfig() = default;
};
