/*
 * Replaces a document's bytes, keeping mHasData true only for non-empty data.
 */
#include "Code/System/OZCloudDoc.h"

void OZCloudDoc::SetData(const OZArray<unsigned char>& data)
{
    mHasData = !data.IsEmpty();
    if (mHasData) {
        mData = data;
    } else {
        mData.Clear();
    }
}
