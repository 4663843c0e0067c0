#pragma once

#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Scene/OZActorInfo.h"

template <typename Base> class OZTypedFactory;

/// The manager of actor infos: entries have no default class, and "InstanceOf"
/// names resolve in the global actor manager (gpActorMgr), which holds the
/// game's actor prototypes. A scene info keeps one of its own for its root.
/// Looks the actor factory up once, when it is made, for the actor builder.
class OZActorMgr : public OZTypedInfoMgr<OZActorInfo> {
public:
    OZActorMgr();
    /// Deletes the infos; the global manager pointer is cleared when it is this one.
    ~OZActorMgr() override;

    /// The global actor manager.
    OZBaseInfoMgr* GetPrototypeMgr() const override;
    /// The info of the name; while a file is read, an entry of that file whose
    /// turn has not come yet (it has children or a prototype of its own) is
    /// filed first, so that "InstanceOf" at any depth finds a later neighbour.
    /// Null when there is none (logged once while a file is read) and for a
    /// neighbour that would be filed deeper than kMaxFilingDepth such lookups.
    OZInfo* FindInfoByName(const OZString& name) const override;

    /// Each neighbour filed ahead of its turn is a level on the stack.
    static constexpr int kMaxFilingDepth = 64;
    /// True while a file is read into this manager (its prototype lookups log
    /// their own failures then).
    bool IsReadingFile() const { return IsParsingFile(); }
    /// The actor factory filed under "OZActor" when the manager was made, or null.
    OZTypedFactory<OZActor>* GetActorFactory() const { return mpActorFactory; }

    /// Deletes the global actor manager, makes a new one the global one and
    /// loads "Info/" + name + ".json" into it (nothing for a missing file, or
    /// for a name that leaves the info folder, logged). Returns the new manager.
    static OZActorMgr* Create(const OZString& name);

private:
    OZTypedFactory<OZActor>* mpActorFactory;
    /// Neighbours being filed ahead of their turn, one inside the other.
    mutable int mFilingDepth = 0;
};

/// The global actor manager: the game's actor prototypes. Set by
/// OZActorMgr::Create (tests may point it elsewhere); null before.
extern OZActorMgr* gpActorMgr;
