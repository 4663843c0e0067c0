#include "Code/Scene/OZActorFilter.h"

void OZActorFilter::Filter(const OZArray<OZActor*>& actors, OZArray<OZActor*>& out)
{
    // By index over a copy: Accept may change the list it was given.
    const OZArray<OZActor*> copy = actors;
    for (size_t i = 0; i < copy.Size(); ++i) {
        if (Accept(copy[i])) {
            out.Append(copy[i]);
        }
    }
}
