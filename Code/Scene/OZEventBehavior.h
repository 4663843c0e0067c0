#pragma once

#include "Code/Core/OZCallbackTable.h"
#include "Code/Scene/OZBehavior.h"

class OZCallback;

/// A behaviour assembled from callbacks instead of a subclass: Begin, End and
/// Update fire the events of its table, whose payload's sender is the behaviour.
class OZEventBehavior : public OZBehavior {
public:
    /// Events of the table.
    enum Event {
        BeginEvent = 0,
        EndEvent = 1,
        UpdateEvent = 2,
    };

    explicit OZEventBehavior(const OZHashKey& key);

    /// Adds a callback (owned by the table from now on) to one of the events.
    void AddHandler(OZCallback* callback, int event);

    void Begin() override;
    void End() override;
    void Update() override;

    OZCallbackTable& GetEvents() { return mEvents; }

private:
    OZCallbackTable mEvents;
};
