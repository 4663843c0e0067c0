/*
 * Owns the objects stored by name: replacing one deletes it, while storing the same pointer again
 * deletes nothing.
 */
#include "Code/Core/OZPasteboard.h"

#include "Code/Core/OZPasteboardObject.h"

OZPasteboard* gpPasteboard = nullptr;

OZPasteboard::~OZPasteboard()
{
    DeleteAll();
}

void OZPasteboard::Put(const OZString& name, OZPasteboardObject* object)
{
    OZPasteboardObject*& slot = (*this)[name];
    if (slot != object) {
        delete slot;
        slot = object;
    }
}
