#pragma once

/// The base of objects stored in the pasteboard; deleted through it.
class OZPasteboardObject {
public:
    OZPasteboardObject() = default;
    virtual ~OZPasteboardObject() = default;
    OZPasteboardObject(const OZPasteboardObject&) = delete;
    OZPasteboardObject& operator=(const OZPasteboardObject&) = delete;
};
