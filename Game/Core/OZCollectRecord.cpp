/*
 * Sends a record as the message's sender pointer and casts it back for listeners. The cast is
 * unchecked, so FromData suits only messages posted through PostNow.
 */
#include "Game/Core/OZCollectRecord.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"

void OZCollectRecord::PostNow(const OZHashKey& key)
{
    if (gpMessageMgr != nullptr) {
        // Delivered before PostMessage returns, while this record still exists.
        gpMessageMgr->PostMessage(key, new OZMessageData(this), OZMessageMgr::Immediate);
    }
}

const OZCollectRecord* OZCollectRecord::FromData(const OZCallbackData* data)
{
    return data != nullptr ? static_cast<const OZCollectRecord*>(data->mpSender) : nullptr;
}
