/*
 * Maps an objective's type number to its stamp texture and its localized text. The owned parameter
 * fills the text's placeholder and is never null after construction, so the methods use it
 * unchecked.
 */
#include "Game/Level/OZLevelObjective.h"

#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZValue.h"
#include "Game/Core/OZTextFormat.h"

#include <iterator>

namespace {

// Order matters: type n takes entry n - 1, so an insertion in the middle would shift the stamps of
// all later types.
const char* const kStampTextures[] = {
    "UI/Stamps/CoinCollector", "UI/Stamps/BrainPower",    "UI/Stamps/BoneGrinder",        "UI/Stamps/AllPickups",
    "UI/Stamps/BeatTheClock",  "UI/Stamps/CrownJewels",   "UI/Stamps/UnderworldExplorer", "UI/Stamps/HighFive",
    "UI/Stamps/SpringFever",   "UI/Stamps/ZubblesAfire",  "UI/Stamps/SkulkKing",          "UI/Stamps/CleanRun",
    "UI/Stamps/DemolitionMan", "UI/Stamps/ZubbleCracker",
};

} // namespace

OZLevelObjective::OZLevelObjective(int type, OZValue* parameter)
    : mType(type), mpParameter(parameter != nullptr ? parameter : new OZValue(0))
{
}

// Defined here because the unique_ptr needs the complete OZValue to delete it.
OZLevelObjective::~OZLevelObjective() = default;

const char* OZLevelObjective::GetStampTextureName(int type)
{
    // With 14 entries, type 14 reads index 13, while 0 and 15 give "missing".
    if (type < 1 || type > static_cast<int>(std::size(kStampTextures))) {
        return "missing";
    }
    return kStampTextures[type - 1];
}

OZString OZLevelObjective::GetDescription() const
{
    OZString key;
    key.Format("Objective%dDesc", mType);
    const OZString text = OZLocalize(key);
    if (mpParameter->IsNumber()) {
        return OZTextFormat::WithInt(text, mpParameter->AsInt());
    }
    if (mpParameter->GetType() == OZValue::TypeString && mpParameter->GetString() != nullptr) {
        return OZTextFormat::WithString(text, *mpParameter->GetString());
    }
    return text;
}

int OZLevelObjective::GetParameterInt() const
{
    return mpParameter->AsInt();
}
