/*
 * Keeps a process-wide table from GL texture names to the entries that own them, so that textures
 * made from pixels can be made again in a new context. Insert also hands RecreateTextures to the
 * renderer, which calls it through that hook while rebuilding its assets. Table access goes
 * through the one mutex.
 */
#include "Code/Render/OZPixelTextureRegistry.h"

#include "Code/Core/OZArray.h"
#include "Code/Core/OZMutex.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureCacheInfo.h"

namespace {

// Built on first use, so that textures made during static initialisation (none
// today) would find them, and never destroyed: the last textures may be released
// while the process exits.
OZDictionary<unsigned, OZTextureCacheInfo*>& Table()
{
    static auto* table = new OZDictionary<unsigned, OZTextureCacheInfo*>();
    return *table;
}

} // namespace

OZMutex& OZPixelTextureRegistry::GetMutex()
{
    static OZMutex* mutex = new OZMutex();
    return *mutex;
}

void OZPixelTextureRegistry::Insert(unsigned name, OZTextureCacheInfo* entry)
{
    OZRenderer::SetPixelTextureRecreator(&OZPixelTextureRegistry::RecreateTextures);
    OZMutex::ScopedLock lock(GetMutex());
    Table().Set(name, entry);
}

void OZPixelTextureRegistry::Remove(unsigned name, OZTextureCacheInfo* entry)
{
    OZMutex::ScopedLock lock(GetMutex());
    auto it = Table().Find(name);
    // GL reuses freed names, so another entry may by now be filed under this one and must stay.
    if (it != Table().End() && it->second == entry) {
        Table().Erase(it);
    }
}

OZTextureCacheInfo* OZPixelTextureRegistry::Find(unsigned name)
{
    OZMutex::ScopedLock lock(GetMutex());
    return Table().Get(name, nullptr);
}

OZDictionary<unsigned, OZTextureCacheInfo*> OZPixelTextureRegistry::Snapshot()
{
    OZMutex::ScopedLock lock(GetMutex());
    // The copy is finished before the lock is released, but its pointers still lead to the shared
    // entries.
    return Table();
}

size_t OZPixelTextureRegistry::GetCount()
{
    OZMutex::ScopedLock lock(GetMutex());
    return Table().Size();
}

void OZPixelTextureRegistry::RecreateTextures(OZRenderer& renderer)
{
    OZMutex::ScopedLock lock(GetMutex());
    // The entries are set aside first because new names can repeat old ones: if the first entry
    // received name 5 while another was still filed under 5, that one would be lost.
    OZArray<OZTextureCacheInfo*> entries;
    for (auto& item : Table()) {
        entries.Append(item.second);
    }
    Table().Clear();
    for (OZTextureCacheInfo* entry : entries) {
        entry->mTexture = renderer.CreateTexture(entry->mWidth, entry->mHeight, entry->mFormat, entry->mClampS,
                                                 entry->mClampT, nullptr);
        entry->mNearest = false;
        Table().Set(entry->mTexture, entry);
    }
}
