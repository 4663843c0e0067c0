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

namespace OZFactoryTraits {

template <typename T, typename = void> struct HasReadJson : std::false_type {
};
template <typename T>
struct HasReadJson<T, decltype(void(std::declval<T&>().ReadJson(std::declval<const Json::Value&>())))>
    : std::true_type {
};
template <typename T, typename = void> struct HasWriteJson : std::false_type {
};
template <typename T>
struct HasWriteJson<T, decltype(void(std::declval<T&>().WriteJson(std::declval<Json::Value&>())))> : std::true_type {
};
template <typename T, typename = void> struct HasEquality : std::false_type {
};
template <typename T>
struct HasEquality<T, decltype(void(std::declval<const T&>() == std::declval<const T&>()))> : std::true_type {
};

} // namespace OZFactoryTraits

/// The class factory of one base class: by class key, a creator that makes,
/// copies, destroys and reads objects of the class, and its class record. Base
/// is void for the value-type factory (gpValueTypeFactory), whose classes are
/// value types with a default constructor, a deep copy, ReadJson(const
/// Json::Value&), WriteJson(Json::Value&) and an exact == (RegisterClass refuses
/// to compile a value type without them). The actor, scene and view factories
/// (OZClassFactory) make objects of Base and its subclasses; their records never
/// compare two values equal. Factories, creators and records live until the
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
        /// A new object copied from the source: plain values copied, owned parts
        /// made afresh or deep-copied, never shared (null for a null source, or
        /// for a class without a public copy constructor).
        virtual BasePtr Clone(ConstBasePtr source) const = 0;
        /// Deletes the object; null is ignored.
        virtual void Destroy(BasePtr object) const = 0;
        /// A new default object that then reads the JSON value with its ReadJson
        /// (a class without one ignores the JSON).
        virtual BasePtr CreateFromJson(const Json::Value& json) const = 0;
        /// A new object value (type 9, the class's key) holding a new default
        /// object. The value owns the object and frees it by its own class.
        virtual OZValue* CreateValue() const = 0;
        /// A new object value holding a copy (as Clone makes it) of the value's
        /// object; null when the value holds no object of this class or the
        /// class cannot be copied. The given value is not changed.
        virtual OZValue* CloneValue(const OZValue& value) const = 0;
        /// A new object value holding an object made as CreateFromJson makes it.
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
            if constexpr (OZFactoryTraits::HasReadJson<T>::value) {
                object->ReadJson(json);
            }
            return object;
        }
        OZValue* CreateValue() const override { return new OZValue(new T()); }
        OZValue* CloneValue(const OZValue& value) const override
        {
            if (value.GetClassKey() != OZClassKeyOf<T>() || value.GetObject() == nullptr) {
                return nullptr;
            }
            BasePtr copy = Clone(static_cast<const T*>(value.GetObject()));
            return copy != nullptr ? new OZValue(static_cast<T*>(copy)) : nullptr;
        }
        OZValue* CreateValueFromJson(const Json::Value& json) const override
        {
            return new OZValue(static_cast<T*>(CreateFromJson(json)));
        }
        void WriteValueJson(const OZValue& value, Json::Value& json) const override
        {
            if constexpr (OZFactoryTraits::HasWriteJson<T>::value) {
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

    /// Registers T under its class key (its class name as the source writes it,
    /// "OZSpriteActor"), replacing an earlier registration of the key (or of a
    /// name with the same hash) in this factory and in the global class-record
    /// map, and appends the key to the class names. Register parents before
    /// their subclasses: the schema falls back to the parent's record.
    template <typename T> void RegisterClass()
    {
        if constexpr (std::is_void<Base>::value) {
            // What every value type needs for its creator and class record.
            static_assert(std::is_default_constructible<T>::value, "a value type has a default object");
            static_assert(std::is_copy_constructible<T>::value, "a value type is cloned by a deep copy");
            static_assert(OZFactoryTraits::HasEquality<T>::value, "a value type compares with an exact ==");
            static_assert(OZFactoryTraits::HasReadJson<T>::value, "a value type reads its JSON form");
            static_assert(OZFactoryTraits::HasWriteJson<T>::value, "a value type writes its JSON form");
        } else {
            static_assert(std::is_base_of<Base, T>::value, "a class factory makes its base and its subclasses");
        }
        const OZHashKey& key = OZClassKeyOf<T>();
        delete mCreators.Remove(key);
        mCreators.Set(key, new TypedCreator<T>());
        OZClassInfo* info = new OZTypedClassInfo<T>(std::is_void<Base>::value);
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
    /// A new default object of the class of a key (owned by the caller); null
    /// for a key that is not registered.
    BasePtr Create(const OZHashKey& key) const
    {
        Creator* creator = FindCreator(key);
        return creator != nullptr ? creator->Create() : nullptr;
    }
    /// Whether the class of `key` is `ancestor` or, following the parents of
    /// the class records, derives from it. False for the null key and for a key
    /// that is not registered here (unless it is `ancestor` itself).
    bool IsKindOf(const OZHashKey& key, const OZHashKey& ancestor) const
    {
        if (key.IsNull() || ancestor.IsNull()) {
            return false;
        }
        OZHashKey current = key;
        // Bounded: records whose parents loop (two classes naming each other)
        // must not hang the walk.
        for (int depth = 0; depth < kMaxParentDepth; ++depth) {
            if (current == ancestor) {
                return true;
            }
            const OZClassInfo* info = FindClassInfo(current);
            if (info == nullptr) {
                return false;
            }
            current = info->GetParentClassName();
            if (current.IsNull()) {
                return false;
            }
        }
        return false;
    }
    /// Forgets every registration: the creators and records are deleted (the
    /// records leave the global map) and the class names emptied. For tests,
    /// which fill one factory again and again; the game never unregisters.
    void Reset()
    {
        mCreators.DeleteAll();
        mClassInfos.DeleteAll();
        mClassNames.Clear();
    }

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

    /// How many parents the kind test follows at most.
    static constexpr int kMaxParentDepth = 64;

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
    if constexpr (OZFactoryTraits::HasEquality<T>::value) {
        if (!mComparesContents) {
            return false;
        }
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
