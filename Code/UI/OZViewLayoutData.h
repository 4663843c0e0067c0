#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZString.h"

#include <cstdint>

/// One view's record of a layout file: its frame, the parent size the frame was
/// drawn for and its autoresize mask, in pixels.
struct OZViewLayoutData {
    OZRect mFrame;
    OZSize mParentSize;
    uint32_t mResizeFlags = 0;
};

/// The records of one layout file by view name; owns them. Not copyable.
class OZViewLayoutRecords : public OZDictionary<OZString, OZViewLayoutData*> {
public:
    OZViewLayoutRecords() = default;
    ~OZViewLayoutRecords() override { DeleteAll(); }
    OZViewLayoutRecords(const OZViewLayoutRecords&) = delete;
    OZViewLayoutRecords& operator=(const OZViewLayoutRecords&) = delete;
};
