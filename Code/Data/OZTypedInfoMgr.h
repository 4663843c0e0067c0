#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Data/OZBaseInfoMgr.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZInfoFactory.h"

/// An info manager whose infos are of class T (an `OZInfo` subclass). Keeps its
/// infos in the order they were added until they are first read sorted, when
/// they are sorted by id in place; a later add marks them unsorted again.
template <typename T> class OZTypedInfoMgr : public OZBaseInfoMgr {
public:
    explicit OZTypedInfoMgr(const OZHashKey& classKey) : OZBaseInfoMgr(classKey), mSorted(false) {}
    /// Frees the array; the base deletes the infos.
    ~OZTypedInfoMgr() override = default;

    /// A new unfiled T with its own factory, after SetValues of the dictionary.
    OZInfo* CreateInfo(OZValueDictionary* values) override
    {
        T* info = new T;
        info->SetFactory(new OZInfoFactory<T>);
        info->SetValues(values);
        return info;
    }

    /// A new T filed under the id (-1: the number of infos filed by id) and the
    /// name, appended to the array, then given its id, name and value.
    OZInfo* AddInfo(int id, const OZString& name, OZValue* value) override
    {
        if (id == -1) {
            id = static_cast<int>(mInfosById.Size());
        }
        T* info = new T;
        info->SetFactory(new OZInfoFactory<T>);
        FileInfo(info, id, name);
        mInfos.Append(info);
        mSorted = false;
        info->SetIdAndName(id, name);
        info->Init(value);
        return info;
    }

    /// AddInfo with the number of infos filed by id as the id.
    virtual T* AddInfoWithNextId(const OZString& name, OZValue* value)
    {
        return static_cast<T*>(AddInfo(static_cast<int>(mInfosById.Size()), name, value));
    }

    /// The info filed under the name, typed; null when none.
    T* FindInfo(const OZString& name) const { return static_cast<T*>(FindInfoByName(name)); }

    /// Every info, in ascending id order (sorted in place on first use after an add).
    const OZArray<T*>& GetSortedInfos()
    {
        if (!mSorted) {
            mInfos.Sort([](const T* a, const T* b) { return a->GetId() < b->GetId(); });
            mSorted = true;
        }
        return mInfos;
    }
    /// Every info in its current order (the order of adding until first sorted).
    const OZArray<T*>& GetInfos() const { return mInfos; }

protected:
    void ForgetInfo(OZInfo* info) override
    {
        mInfos.Remove(static_cast<T*>(info));
        OZBaseInfoMgr::ForgetInfo(info);
    }

    bool mSorted;
    OZArray<T*> mInfos;
};
