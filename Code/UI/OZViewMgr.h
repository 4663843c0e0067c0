#pragma once

#include "Code/Core/OZSet.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/UI/OZViewInfo.h"

class OZView;

/// The info manager of view infos: loads "Info/Views/" + name + ".json" the first
/// time an info of that name is asked for, turns the layout numbers of the loaded
/// tree into pixels (twice the content scale), and builds view trees through the
/// view factory. Infos belong to the manager and live until it goes. Main thread
/// (made on the loading thread, after the view classes are registered).
class OZViewMgr : public OZTypedInfoMgr<OZViewInfo> {
public:
    /// No class key; keeps the view factory filed under "OZView" in gpViewFactory.
    OZViewMgr();
    ~OZViewMgr() override;

    /// The loaded info of the name, else the file "Views/" + name is loaded; the
    /// info is scaled the first time it is handed out (prototype lookups while a
    /// file is read take neighbours of the same file unscaled, filing a neighbour
    /// whose turn has not come yet at once). Null when there is none (logged when
    /// a prototype was looked for), when the name cannot name a file inside the
    /// bundle (logged), or when the name is asked for again while its own file or
    /// entry is being read (a prototype cycle, logged).
    OZInfo* FindInfoByName(const OZString& name) const override;
    /// The view manager itself.
    OZBaseInfoMgr* GetPrototypeMgr() const override { return const_cast<OZViewMgr*>(this); }

    /// The typed FindInfoByName.
    OZViewInfo* FindViewInfo(const OZString& name) const { return static_cast<OZViewInfo*>(FindInfoByName(name)); }
    /// A new detached tree (owned by the caller) from the named info, its root set
    /// to fill its future parent (unit frame, relative layout, no autoresize).
    /// Null when there is no such info (logged once per name) or its class is not
    /// a view class (logged).
    OZView* CreateView(const OZString& name);
    /// A new detached tree from the info: the view of its "Class", its info
    /// applied, the prototype's children, then its own. Null (logged once) for a
    /// class the view factory does not know; a parent skips such a child.
    OZView* CreateViewFromInfo(OZViewInfo* info);
    /// Multiplies "LayoutFrame" and "LayoutParentSize" (own or default; zero
    /// without either) of the info and, recursively, of its children by the factor,
    /// storing them as own values.
    static void ScaleLayout(OZInfo* info, float factor);

private:
    OZView* BuildView(OZViewInfo* info, int depth);
    /// Scales the info's layout the first time it is handed out.
    void ScaleOnce(OZInfo* info) const;
    /// One log line for a prototype name that names no info.
    static void LogMissingPrototype(const OZString& name);

    /// Names whose file has been asked for, so that a file is read and scaled once.
    mutable OZSet<OZString> mRequestedNames;
    /// Infos whose layout has been scaled.
    mutable OZSet<const OZInfo*> mScaledInfos;
    /// Names whose file is being read now.
    mutable OZSet<OZString> mLoadingNames;
    /// Prototypes whose children are being built now (a child naming its own
    /// prototype again would nest without end).
    OZSet<const OZInfo*> mBuildingPrototypes;
};

/// The view manager, set by the game object (and by tests); null when none.
extern OZViewMgr* gpViewMgr;
/// The view factory the view builder uses, stored by the view manager.
extern OZTypedFactory<OZView>* gpViewFactory;
