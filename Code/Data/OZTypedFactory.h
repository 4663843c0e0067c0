#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Data/OZBaseFactory.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZValue.h"

#include <type_traits>

namespace Json {
class Value;
}

/// The class factory of one base class: by class key, a creator that makes,
/// copies, destroys and reads objects of the class, and its class record. Base
/// is void for the value-type factory (gpValueTypeFactory), whose classes are
/// value types with a default constructor, a copy, ReadJson(const Json::Value&),
/// WriteJson(Json::Value&) and ==. Factories, creators and records live until the
/// process ends; registration happens at start-up, one at a time; no lock.
template <typename Base> class OZTypedFactory : public OZBaseFactory {
public:
    using BasePtr = std::conditional_t<std::is_void<Base>::value, void*, Base*>;
    using ConstBasePtr = std::conditional_t<std::is_void<Base>::value, const void*, const Base*>;

    /// The creator of one class.
    class Creator {
    public:
        virtual ~Creator() = default;
        /// A new object in its default state.
        virtual BasePtr Create() const = 0;
        /// A new object copied from the source (null for classes without a copy).
        virtual BasePtr Clone(ConstBasePtr source) const = 0;
        /// Deletes the object; null is ignored.
        virtual void Destroy(BasePtr object) const = 0;
        /// A new default object read from the JSON value.
        virtual BasePtr CreateFromJson(const Json::Value& json) const = 0;
        /// A new object value holding a new default object.
        virtual OZValue* CreateValue() const = 0;
        /// A new object value holding a copy of the value's object.
        virtual OZValue* CloneValue(const OZValue& value) const = 0;
        /// A new object value holding an object read from the JSON value.
        virtual OZValue* CreateValueFromJson(const Json::Value& json) const = 0;
        /// Writes the value's object into the JSON value.
        virtual void WriteValueJson(const OZValue& value, Json::Value& json) const = 0;
    };

    /// The creator of class T.
    template <typename T> class TypedCreator : public Creator {
    public:
        BasePtr Create() const override { return new T(); }
        BasePtr Clone(ConstBasePtr source) const override
        {
            if constexpr (std::is_copy_constructible<T>::value) {
                return source != nullptr ? new T(*static_cast<const T*>(source)) : nullptr;
            } else {
                return nullptr;
            }
        }
        void Destroy(BasePtr object) const override { delete static_cast<T*>(object); }
        BasePtr CreateFromJson(const Json::Value& json) const override
        {
            T* object = new T();
            if constexpr (std::is_void<Base>::value) {
                object->ReadJson(json);
            }
            return object;
        }
        OZValue* CreateValue() const override
        {
            if constexpr (std::is_void<Base>::value) {
                return new OZValue(new T());
            } else {
                return nullptr;
            }
        }
        OZValue* CloneValue(const OZValue& value) const override
        {
            if constexpr (std::is_void<Base>::value) {
                if (value.GetClassKey() != OZClassKeyOf<T>() || value.GetObject() == nullptr) {
                    return nullptr;
                }
                return new OZValue(new T(*static_cast<const T*>(value.GetObject())));
            } else {
                return nullptr;
            }
        }
        OZValue* CreateValueFromJson(const Json::Value& json) const override
        {
            if constexpr (std::is_void<Base>::value) {
                return new OZValue(static_cast<T*>(CreateFromJson(json)));
            } else {
                return nullptr;
            }
        }
        void WriteValueJson(const OZValue& value, Json::Value& json) const override
        {
            if constexpr (std::is_void<Base>::value) {
                if (value.GetClassKey() == OZClassKeyOf<T>() && value.GetObject() != nullptr) {
                    // Some value types declare their writer without const.
                    const_cast<T*>(static_cast<const T*>(value.GetObject()))->WriteJson(json);
                }
            }
        }
    };

    /// An empty factory, filed in the factory dictionary under `key` unless it is
    /// the null key (the value-type factory is reached through its pointer only).
    explicit OZTypedFactory(const OZHashKey& key) : OZBaseFactory(key) {}
    /// Deletes the creators and records (tests make and drop factories).
    ~OZTypedFactory() override
    {
        mCreators.DeleteAll();
        mClassInfos.DeleteAll();
    }

    /// Registers T under its class key, replacing an earlier registration of the
    /// key in this factory and in the global class-record map. Register parents
    /// before their subclasses (the schema falls back to the parent's).
    template <typename T> void RegisterClass()
    {
        const OZHashKey& key = OZClassKeyOf<T>();
        delete mCreators.Remove(key);
        mCreators.Set(key, new TypedCreator<T>());
        OZClassInfo* info = new OZTypedClassInfo<T>();
        info->LinkSchema();
        delete mClassInfos.Remove(key);
        mClassInfos.Set(key, info);
        mClassNames.Append(key);
    }

    /// Every registered key in registration order (a key registered twice twice).
    const OZArray<OZHashKey>& GetClassNames() const override { return mClassNames; }
    /// The creator of a key, or null.
    Creator* FindCreator(const OZHashKey& key) const { return mCreators.Get(key, nullptr); }
    /// The class record of a key, or null.
    OZClassInfo* FindClassInfo(const OZHashKey& key) const { return mClassInfos.Get(key, nullptr); }

    /// The factory of Base filed in the factory dictionary, or null.
    static OZTypedFactory* FindFactory()
    {
        return static_cast<OZTypedFactory*>(OZBaseFactory::FindFactoryByKey(OZClassKeyOf<Base>()));
    }

    /// Value operations by class key: null or nothing for a key with no creator.
    OZValue* CreateValueFromJson(const OZHashKey& key, const Json::Value& json) const
    {
        Creator* creator = FindCreator(key);
        return creator != nullptr ? creator->CreateValueFromJson(json) : nullptr;
    }
    void WriteValueJson(const OZValue& value, Json::Value& json) const
    {
        if (Creator* creator = FindCreator(value.GetClassKey())) {
            creator->WriteValueJson(value, json);
        }
    }
    OZValue* CloneValue(const OZHashKey& key, const OZValue& value) const
    {
        Creator* creator = FindCreator(key);
        return creator != nullptr ? creator->CloneValue(value) : nullptr;
    }
    /// Returns false (the object is not freed) when the key has no creator.
    bool DestroyObject(const OZHashKey& key, BasePtr object) const
    {
        Creator* creator = FindCreator(key);
        if (creator == nullptr) {
            return false;
        }
        creator->Destroy(object);
        return true;
    }

private:
    OZDictionary<OZHashKey, Creator*> mCreators;
    OZDictionary<OZHashKey, OZClassInfo*> mClassInfos;
    OZArray<OZHashKey> mClassNames;
};

/// The concrete factory of the actor, scene and view classes.
template <typename Base> class OZClassFactory : public OZTypedFactory<Base> {
public:
    using OZTypedFactory<Base>::OZTypedFactory;
};

template <typename T> bool OZTypedClassInfo<T>::ValuesEqual(const OZValue& a, const OZValue& b) const
{
    if constexpr (HasEquality<T>::value) {
        if (a.GetClassKey() != OZClassKeyOf<T>() || b.GetClassKey() != a.GetClassKey() ||
            a.GetType() != OZValue::TypeObject || b.GetType() != OZValue::TypeObject || a.GetObject() == nullptr ||
            b.GetObject() == nullptr) {
            return false;
        }
        return *static_cast<const T*>(a.GetObject()) == *static_cast<const T*>(b.GetObject());
    } else {
        return false;
    }
}

/// The one value-type factory, set by the game object (and by tests).
extern OZTypedFactory<void>* gpValueTypeFactory;
