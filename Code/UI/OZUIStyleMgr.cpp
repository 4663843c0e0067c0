/*
 * Keeps the style sets by key and owns them until its own end. AddStyle files a set and loads it
 * at once, GetStyle hands out plain pointers, and a set that loses its key is put aside rather
 * than deleted, so those pointers stay valid.
 */
#include "Code/UI/OZUIStyleMgr.h"

#include "Code/Core/OZNames.h"
#include "Code/Core/OZSet.h"
#include "Code/UI/OZLayoutCache.h"
#include "Code/UI/OZUIStyle.h"

OZUIStyleMgr* gpUIStyleMgr = nullptr;

OZUIStyleMgr::OZUIStyleMgr() : mDefaultKey(OZStyleName::Default()), mpLayoutCache(new OZLayoutCache())
{
    AddStyle(new OZUIStyle("System"), OZStyleName::System());
}

OZUIStyleMgr::~OZUIStyleMgr()
{
    // One set may be filed under several keys: each is deleted once.
    OZSet<OZUIStyle*> sets;
    for (auto& entry : mStyles) {
        sets.Insert(entry.second);
    }
    for (OZUIStyle* style : mReplacedStyles) {
        sets.Insert(style);
    }
    mStyles.Clear();
    mReplacedStyles.Clear();
    for (OZUIStyle* style : sets) {
        delete style;
    }
    mpLayoutCache->Purge();
    mpLayoutCache.reset();
    if (gpUIStyleMgr == this) {
        gpUIStyleMgr = nullptr;
    }
}

OZUIStyle* OZUIStyleMgr::AddStyle(OZUIStyle* style, const OZHashKey& key)
{
    if (style == nullptr) {
        return nullptr;
    }
    if (OZUIStyle* old = mStyles.Remove(key)) {
        // Filing the same set again under its key only reloads it; it must not count as replaced.
        if (old != style) {
            mReplacedStyles.Append(old);
        }
    }
    mStyles.Set(key, style);
    style->Load();
    return style;
}

OZUIStyle* OZUIStyleMgr::GetStyle(const OZHashKey& key) const
{
    // "None" stands for the default key here; the result is null while no set is filed under that
    // key.
    const OZHashKey& wanted = key == OZStyleName::None() ? mDefaultKey : key;
    return mStyles.Get(wanted, nullptr);
}
