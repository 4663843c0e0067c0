#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

/// One cloud document: where it is stored and the bytes it holds, which may be
/// none (a new or empty document).
class OZCloudDoc {
public:
    explicit OZCloudDoc(const OZString& path) : mPath(path) {}

    const OZString& GetPath() const { return mPath; }

    /// False when the document holds no bytes.
    bool HasData() const { return mHasData; }
    /// The bytes; empty when there are none.
    const OZArray<unsigned char>& GetData() const { return mData; }
    /// Keeps a copy of the bytes; empty bytes mean none.
    void SetData(const OZArray<unsigned char>& data);

    /// Takes the stored contents as read: a copy when there are any, else none.
    void LoadFromContents(const OZArray<unsigned char>& contents) { SetData(contents); }
    /// The contents to store: the bytes, or empty bytes when there are none.
    const OZArray<unsigned char>& ContentsForSave() const { return mData; }

private:
    OZString mPath;
    bool mHasData = false;
    OZArray<unsigned char> mData;
};
