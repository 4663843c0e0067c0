#pragma once

class OZInfo;
class OZValueDictionary;

/// Makes new infos of one info class: the children and copies of an info are
/// made by the factory the info owns, so they share its class.
class OZBaseInfoFactory {
public:
    virtual ~OZBaseInfoFactory() = default;
    /// A new info (owned by the caller) whose values are set from the dictionary
    /// (taken over; may be null).
    virtual OZInfo* CreateInfo(OZValueDictionary* values) = 0;
};

/// The factory of info class T (an `OZInfo` subclass with a default constructor).
template <typename T> class OZInfoFactory : public OZBaseInfoFactory {
public:
    /// A new T with a factory of its own, after `OZInfo::SetValues` of the dictionary.
    OZInfo* CreateInfo(OZValueDictionary* values) override
    {
        T* info = new T;
        info->SetFactory(new OZInfoFactory<T>);
        info->SetValues(values);
        return info;
    }
};
