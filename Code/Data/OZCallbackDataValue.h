#pragma once

#include "Code/Core/OZCallback.h"

class OZValue;

/// A message or callback payload carrying one owned value, deleted with the payload.
class OZCallbackDataValue : public OZCallbackData {
public:
    /// Takes ownership of `value` (may be null).
    explicit OZCallbackDataValue(OZValue* value, void* sender = nullptr) : OZCallbackData(sender), mpValue(value) {}
    ~OZCallbackDataValue() override;
    OZCallbackDataValue(const OZCallbackDataValue&) = delete;
    OZCallbackDataValue& operator=(const OZCallbackDataValue&) = delete;

    OZValue* mpValue;
};
