#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Data/OZInfo.h"

class OZActor;

/// The info record of one actor: its "Class", "Key", "Position", "Rotation",
/// "Static", the keys its class reads, its "Children" (actor infos themselves)
/// and an optional "InstanceOf" prototype from the global actor manager, whose
/// values it took and whose children its actor gets as well. CreateActor turns
/// it into a tree of actors through the actor factory. Main thread (or the
/// loading thread while infos are loaded).
class OZActorInfo : public OZInfo {
public:
    OZActorInfo() = default;

    /// "Key" "Root", "Class" "OZActor" and "Position" (0, 0) (an OZVector2
    /// object value, left out when the value-type factory has no OZVector2).
    OZValueDictionary* NewValues() override;
    /// The same with "Key" "Actor".
    OZValueDictionary* NewChildValues() override;
    /// The global actor manager (gpActorMgr): "InstanceOf" names are looked up there.
    OZBaseInfoMgr* GetInfoMgr() const override;
    /// The info's values (OZInfo::SetValues); an "InstanceOf" that gives no
    /// prototype is logged once per name: a name the actor manager does not
    /// know (a scene's children name prototypes of "Info/Actors.json"), or the
    /// info's own name. The manager says why itself while it reads a file.
    void SetValues(OZValueDictionary* values) override;

    /// Builds the actor tree of an info: the actor of its "Class" (with that
    /// class key), loaded from the info, then the actors of its prototype's
    /// children (marked inherited), then those of its own children, each built
    /// the same way and appended. Null (with a log line) for a null info, an
    /// info without a registered class, an actor whose ShouldKeep answers false
    /// (deleted, nothing built under it), an info met again inside its own
    /// build (a prototype cycle), one nested deeper than kMaxBuildDepth and
    /// every info met once the build has made kMaxBuildActors actors; a child
    /// that yields no actor is left out. The caller owns the result; it is in
    /// no scene yet.
    static OZActor* CreateActor(OZActorInfo* info);
    /// A new default actor of the class registered under the key in the actor
    /// factory (the global actor manager's, else the one filed under "OZActor"),
    /// carrying that class key; null when no class is registered under it.
    static OZActor* CreateActorOfClass(const OZHashKey& classKey);

    /// Deeper actor trees are cut off (each level is a call on the stack).
    static constexpr int kMaxBuildDepth = 256;
    /// One build makes at most this many actors.
    static constexpr int kMaxBuildActors = 100000;
};
