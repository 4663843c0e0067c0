#include "Code/Data/OZKeyValueDict.h"

OZKeyValueDict::~OZKeyValueDict()
{
    DeleteAll();
}

void OZKeyValueDict::StoreValue(const OZHashKey& key, OZValue* value)
{
    // The old value goes only after the new one is filed, so the delegate and
    // anything the old value's destructor reaches see a whole dictionary.
    OZValue* old = Remove(key);
    Set(key, value);
    delete old;
    if (mpDelegate != nullptr) {
        mpDelegate->OnKeyValueChanged(key);
    }
}

void OZKeyValueDict::CopyValue(const OZHashKey& key, const OZValue* value)
{
    if (value == nullptr) {
        return;
    }
    if (OZValue* copy = value->Clone()) {
        StoreValue(key, copy);
    }
}
