/*
 * Reads a sound's dictionary into plain fields. SetValues first makes the variations, from listed
 * or numbered file names, then lays the volumes over them by index, and deletes the dictionary
 * last, so that afterwards the getters are the way to the data.
 */
#include "Code/Scene/OZSoundInfo.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZValue.h"

#include <cstdio>

OZSoundInfo::~OZSoundInfo()
{
    ClearVariations();
}

void OZSoundInfo::ClearVariations()
{
    for (VariationData* variation : mVariations) {
        delete variation;
    }
    mVariations.Clear();
}

void OZSoundInfo::SetValues(OZValueDictionary* values)
{
    OZInfo::SetValues(values);
    // A reload reads everything again.
    ClearVariations();

    const OZValue* file = FindValue("File");
    if (file != nullptr && file->GetType() == OZValue::TypeArray) {
        const OZValueArray* files = file->GetArray();
        for (size_t i = 0; i < files->Size(); ++i) {
            if (mVariations.Size() >= static_cast<size_t>(kMaxVariations)) {
                OZLogError("Sound %s: %zu files, only the first %d are used", GetName().c_str(), files->Size(),
                           kMaxVariations);
                break;
            }
            VariationData* variation = new VariationData;
            // A null element still makes a variation, with an empty file name, so that the indexes
            // keep matching those of "Volume".
            if ((*files)[i] != nullptr) {
                (*files)[i]->ReadString(variation->mFile);
            }
            mVariations.Append(variation);
        }
    } else {
        OZString base = GetName();
        if (file != nullptr && file->GetType() == OZValue::TypeString) {
            file->ReadString(base);
        }
        int count = Get<int>("VariationCount", 1);
        if (count > kMaxVariations) {
            OZLogError("Sound %s: a \"VariationCount\" of %d, only %d are made", GetName().c_str(), count,
                       kMaxVariations);
            count = kMaxVariations;
        }
        // A base of "hit" and a count of 2 give "hit01" and "hit02"; a count of 1 still gives
        // "hit01". With a count of 0 or less the loop does not run and the sound has no
        // variations.
        for (int i = 1; i <= count; ++i) {
            VariationData* variation = new VariationData;
            char number[16];
            snprintf(number, sizeof(number), "%02d", i);
            variation->mFile = base + number;
            mVariations.Append(variation);
        }
    }

    const OZValue* volume = FindValue("Volume");
    if (volume != nullptr && volume->GetType() == OZValue::TypeArray) {
        const OZValueArray* volumes = volume->GetArray();
        // The shorter list ends the loop: with three files and the volumes 0.5 and 0.8, the third
        // keeps 1.0.
        for (size_t i = 0; i < mVariations.Size() && i < volumes->Size(); ++i) {
            if ((*volumes)[i] != nullptr) {
                mVariations[i]->mVolume = (*volumes)[i]->AsFloat();
            }
        }
    } else if (volume != nullptr && volume->IsNumber()) {
        for (VariationData* variation : mVariations) {
            variation->mVolume = volume->AsFloat();
        }
    }

    mMaxPlaybackCount = Get<int>("MaxPlaybackCount", 5);
    mPriority = Get<int>("Priority", 0);

    // This must stay last, since file and volume point into the dictionary.
    delete mpValues;
    mpValues = nullptr;
}

OZSoundInfoMgr::OZSoundInfoMgr() : OZTypedInfoMgr<OZSoundInfo>(OZHashKey::Null)
{
    SetParseIds(false);
}
