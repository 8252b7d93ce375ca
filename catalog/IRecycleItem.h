#pragma once
// Anything a recycling view can show: a song card, a file card, a platform, a world tile. The
// view calls Reset(index) whenever the object is handed another item of the long sequence; the
// object redraws itself for that item.
//
//   class WorldTile : public engine::Component, public IRecycleItem {
//   public:
//       void Reset(int index) override { transform().localPosition(float(index) * size); }
//   };
class IRecycleItem {
public:
    virtual ~IRecycleItem() = default;
    virtual void Reset(int index) = 0;
};
