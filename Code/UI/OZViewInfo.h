#pragma once

#include "Code/Data/OZInfo.h"

class OZRect;
class OZSize;

/// The info record of a view tree (an entry of "Info/Views/" + name + ".json"):
/// "Class", "LayoutFrame", "LayoutParentSize", "AutoResize", "Style", "Rotation",
/// the declared keys of its class, "Children" and "InstanceOf". Its manager is
/// the view manager (gpViewMgr), where "InstanceOf" names resolve. One thread at a time.
class OZViewInfo : public OZInfo {
public:
    OZViewInfo() = default;
    ~OZViewInfo() override = default;

    /// A new view info with its own info factory (owned by the caller).
    static OZViewInfo* Create();

    /// "Class" "OZView", "LayoutFrame" (250, 200, 480, 320): a new top-level view.
    OZValueDictionary* NewValues() override;
    /// "Key" "View", "Class" "OZView", "LayoutFrame" (0, 0, 100, 100) and
    /// "LayoutParentSize" the size of this info's "LayoutFrame": a new child.
    OZValueDictionary* NewChildValues() override;
    /// The view manager.
    OZBaseInfoMgr* GetInfoMgr() const override;

    /// Replaces the own value of the name with a rectangle or size value (the
    /// value-type factory must know OZRect and OZSize).
    void SetRectValue(const OZString& name, const OZRect& rect);
    void SetSizeValue(const OZString& name, const OZSize& size);
};
