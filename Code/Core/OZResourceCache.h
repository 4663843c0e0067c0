#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZCacheInfo.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMutex.h"
#include "Code/Core/OZString.h"

#include <memory>
#include <type_traits>

/// Maps asset names to one shared, loaded entry each (T derives from
/// `OZCacheInfo`), counts the entry's users, finds its file over an ordered list
/// of (folder, extension) search locations through `gpFileMgr`, and hands out a
/// default entry when nothing can be loaded.
///
/// Names are looked up without their extension: "Hero.json" and "Hero" are the
/// same entry. A cache made with EnableLocking may be used from several threads;
/// its lock covers every lookup, insertion, removal and count change, while file
/// searches, Load and Unload run outside it. Other caches belong to one thread at
/// a time. Search locations and the default are set up before other threads use
/// the cache.
template <typename T> class OZResourceCache {
    static_assert(std::is_base_of<OZCacheInfo, T>::value, "cache entries derive from OZCacheInfo");

public:
    /// One search location: files named folder + name + "." + extension.
    struct SearchInfo {
        /// Without the point ("png").
        OZString mExtension;
        /// Relative to the file manager's search folders, ending in "/".
        OZString mFolder;
    };

    /// An empty cache with one search location (folder, extension) when the
    /// folder is not empty; no default, not keep-loaded, no lock.
    OZResourceCache(const OZString& extension, const OZString& folder)
    {
        if (!folder.empty()) {
            AddSearchInfo(extension, folder);
        }
    }
    OZResourceCache(const OZResourceCache&) = delete;
    OZResourceCache& operator=(const OZResourceCache&) = delete;

    /// Unloads and deletes every entry and the default. Entries still acquired
    /// become invalid: release them first.
    virtual ~OZResourceCache()
    {
        T* defaultEntry = mpDefault;
        mpDefault = nullptr;
        bool defaultFiled = false;
        for (auto& item : mEntries) {
            defaultFiled = defaultFiled || item.second == defaultEntry;
            Destroy(item.second);
        }
        mEntries.Clear();
        if (defaultEntry != nullptr && !defaultFiled) {
            Destroy(defaultEntry);
        }
        mSearchInfos.DeleteAll();
    }

    /// Appends a search location, tried after the ones before it.
    void AddSearchInfo(const OZString& extension, const OZString& folder)
    {
        mSearchInfos.Append(new SearchInfo{extension, folder});
    }
    const OZArray<SearchInfo*>& GetSearchInfos() const { return mSearchInfos; }

    /// Makes the cache safe to use from several threads. Call before sharing it.
    void EnableLocking()
    {
        if (!mpMutex) {
            mpMutex.reset(new OZMutex());
        }
    }
    bool IsLocking() const { return mpMutex != nullptr; }

    /// When set, an entry whose count drops to 0 stays loaded (and filed) until Purge.
    void SetKeepLoaded(bool keepLoaded) { mKeepLoaded = keepLoaded; }
    bool GetKeepLoaded() const { return mKeepLoaded; }

    /// Sets the entry handed out when a name cannot be loaded. The cache takes
    /// over one reference of `entry` (usually the one Acquire gave) and gives back
    /// its reference to the previous default. Null removes the default.
    void SetDefault(T* entry)
    {
        T* old = nullptr;
        {
            Lock lock(mpMutex.get());
            old = mpDefault;
            mpDefault = entry;
        }
        if (old != nullptr) {
            Release(old);
        }
    }
    T* GetDefault() const { return mpDefault; }

    /// The entry of a name (with or without extension) with one more reference:
    /// the filed one, else a new one loaded from the first search location that
    /// has the file and loads, else the default with one more reference, else null.
    /// Give the reference back with Release.
    T* Acquire(const OZString& name)
    {
        const OZString bareName = name.RemoveExtension();
        {
            Lock lock(mpMutex.get());
            if (T* entry = FindAndRetain(name)) {
                return entry;
            }
            if (bareName != name) {
                if (T* entry = FindAndRetain(bareName)) {
                    return entry;
                }
            }
        }

        if (gpFileMgr != nullptr) {
            bool found = false;
            for (size_t i = 0; i < mSearchInfos.Size(); ++i) {
                const SearchInfo& search = *mSearchInfos[i];
                OZString fullPath;
                if (!gpFileMgr->FindFile(search.mFolder + bareName + "." + search.mExtension, fullPath)) {
                    continue;
                }
                found = true;
                T* entry = CreateInfo();
                entry->mPath = fullPath;
                entry->mName = bareName;
                entry->mHash = OZHashBytes(bareName.data(), bareName.size());
                entry->Load();
                if (!entry->IsLoaded()) {
                    Destroy(entry);
                    continue;
                }
                return File(entry);
            }
            if (!found) {
                OnFileNotFound(bareName);
            }
        }

        Lock lock(mpMutex.get());
        if (mpDefault != nullptr) {
            ++mpDefault->mRefCount;
        }
        return mpDefault;
    }

    /// Gives back one reference. At 0 the entry is unfiled, unloaded and deleted,
    /// unless the cache keeps entries loaded. Null is ignored; releasing an entry
    /// whose count is already 0 is refused with a log line.
    void Release(T* entry)
    {
        if (entry == nullptr) {
            return;
        }
        {
            Lock lock(mpMutex.get());
            if (entry->mRefCount <= 0) {
                OZLogError("Released the cache entry %s more often than it was acquired", entry->mName.c_str());
                return;
            }
            if (--entry->mRefCount > 0 || mKeepLoaded) {
                return;
            }
            // Only this entry's own index slot goes: the name may stand for a
            // different entry (the default filed under another name, say).
            auto it = mEntries.Find(entry->mName);
            if (it != mEntries.End() && it->second == entry) {
                mEntries.Erase(it);
            }
        }
        Destroy(entry);
    }

    /// Unloads and deletes every filed entry whose count is 0.
    void Purge()
    {
        OZArray<T*> unused;
        {
            Lock lock(mpMutex.get());
            for (auto it = mEntries.begin(); it != mEntries.end();) {
                if (it->second->mRefCount == 0) {
                    unused.Append(it->second);
                    it = mEntries.Erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (T* entry : unused) {
            Destroy(entry);
        }
    }

    /// The filed entry of a bare name without changing its count, or null.
    T* Find(const OZString& name) const
    {
        Lock lock(mpMutex.get());
        return mEntries.Get(name, nullptr);
    }
    /// Number of filed entries.
    size_t GetEntryCount() const
    {
        Lock lock(mpMutex.get());
        return mEntries.Size();
    }

protected:
    /// Makes a new, empty entry with count 1.
    virtual T* CreateInfo() { return new T(); }
    /// Told when Acquire finds no file of the bare name in any search location
    /// (before it hands out the default), outside the lock, on the calling thread.
    virtual void OnFileNotFound(const OZString& bareName) { (void)bareName; }

    /// Entries by name without extension, byte order.
    OZDictionary<OZString, T*> mEntries;
    /// Handed out when nothing loads; the cache holds one reference on it.
    T* mpDefault = nullptr;
    bool mKeepLoaded = false;
    /// Present only in caches used from several threads.
    std::unique_ptr<OZMutex> mpMutex;
    /// Search locations in the order they are tried.
    OZArray<SearchInfo*> mSearchInfos;

private:
    // Locks a mutex that may be absent.
    class Lock {
    public:
        explicit Lock(OZMutex* mutex) : mpMutex(mutex)
        {
            if (mpMutex != nullptr) {
                mpMutex->Lock();
            }
        }
        ~Lock()
        {
            if (mpMutex != nullptr) {
                mpMutex->Unlock();
            }
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        OZMutex* mpMutex;
    };

    // Caller holds the lock.
    T* FindAndRetain(const OZString& name)
    {
        T* entry = mEntries.Get(name, nullptr);
        if (entry != nullptr) {
            ++entry->mRefCount;
        }
        return entry;
    }

    // Files a freshly loaded entry. When another thread filed the same name while
    // this one was loading, its entry is adopted and the fresh one dropped, so
    // that both callers share one entry and no filed entry is ever orphaned.
    T* File(T* entry)
    {
        T* filed = nullptr;
        {
            Lock lock(mpMutex.get());
            filed = FindAndRetain(entry->mName);
            if (filed == nullptr) {
                mEntries.Set(entry->mName, entry);
                return entry;
            }
        }
        Destroy(entry);
        return filed;
    }

    static void Destroy(T* entry)
    {
        entry->Unload();
        delete entry;
    }
};
