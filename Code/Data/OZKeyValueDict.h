#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Data/OZValue.h"

/// A property bag: values by name key (ascending unsigned hash order), owned, with
/// an optional delegate told of every set. Main thread only.
class OZKeyValueDict : public OZDictionary<OZHashKey, OZValue*> {
public:
    /// Told after every SetValue, also when the new value equals the old one.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void OnKeyValueChanged(const OZHashKey& key) = 0;
    };

    OZKeyValueDict() = default;
    ~OZKeyValueDict() override;
    OZKeyValueDict(const OZKeyValueDict&) = delete;
    OZKeyValueDict& operator=(const OZKeyValueDict&) = delete;

    /// Stores a new value made from `value` (a text, an int, or a registered
    /// value type such as OZColor, held as an object value), deletes the old one,
    /// then tells the delegate.
    template <typename T> void SetValue(const OZHashKey& key, const T& value) { StoreValue(key, new OZValue(value)); }
    /// Stores a deep copy of `value` (Clone; null stores nothing), deletes the old
    /// value, then tells the delegate. A value whose copy cannot be made (an object
    /// of an unregistered class) stores nothing and leaves the old value.
    void CopyValue(const OZHashKey& key, const OZValue* value);
    /// The value of a key, or null.
    OZValue* GetValue(const OZHashKey& key) const { return Get(key, nullptr); }

    Delegate* mpDelegate = nullptr;

private:
    void StoreValue(const OZHashKey& key, OZValue* value);
};
