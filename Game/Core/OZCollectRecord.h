#pragma once

#include "Code/Core/OZHashKey.h"

class OZActor;
class OZCallbackData;

/// What "CoinCollected", "GemCollected" and the two-player "PickupCollected"
/// carry: who collected what, and where. The record lives in the poster's stack
/// frame, so the message goes out at once and a listener reads the record only
/// while it is called: it never keeps the pointer.
struct OZCollectRecord {
    /// The collecting player (0 or 1).
    int mPlayerIndex = 0;
    /// The collected actor's world position.
    float mX = 0.0f;
    float mY = 0.0f;
    /// The collected actor; null for a flying coin that reached its owner.
    OZActor* mpActor = nullptr;

    /// Posts the message at once with this record as its subject (nothing without
    /// a message manager). Main thread.
    void PostNow(const OZHashKey& key);
    /// The record a listener was handed; null for a payload without one.
    static const OZCollectRecord* FromData(const OZCallbackData* data);
};
