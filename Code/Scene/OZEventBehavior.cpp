/*
 * Turns the calls that begin, end and update a behaviour into events of one callback table, which
 * runs the added handlers.
 */
#include "Code/Scene/OZEventBehavior.h"

OZEventBehavior::OZEventBehavior(const OZHashKey& key) : OZBehavior(key), mEvents(this) {}

void OZEventBehavior::AddHandler(OZCallback* callback, int event)
{
    mEvents.AddCallback(callback, event);
}

void OZEventBehavior::Begin()
{
    mEvents.Fire(BeginEvent);
}

void OZEventBehavior::End()
{
    mEvents.Fire(EndEvent);
}

void OZEventBehavior::Update()
{
    mEvents.Fire(UpdateEvent);
}
