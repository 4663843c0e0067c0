#pragma once

#include "Code/Core/OZString.h"

#include <memory>

class OZValue;

/// One objective of a level: its type (1 to 14; the stamp it earns and the rule
/// that meets it belong to the level's completion) and its parameter, a copy of
/// the level's "ObjectivesParams" entry (a missing entry counts as 0).
class OZLevelObjective {
public:
    /// `parameter` is owned from now on; null stands for 0.
    OZLevelObjective(int type, OZValue* parameter);
    ~OZLevelObjective();
    OZLevelObjective(const OZLevelObjective&) = delete;
    OZLevelObjective& operator=(const OZLevelObjective&) = delete;

    /// The stamp texture of an objective type; "missing" outside 1..14.
    static const char* GetStampTextureName(int type);
    /// The localized text of "Objective<type>Desc", filled with the parameter as
    /// an int when it is a number and as text when it is a string; otherwise the
    /// text as it stands.
    OZString GetDescription() const;

    int GetType() const { return mType; }
    const OZValue& GetParameter() const { return *mpParameter; }
    /// The parameter as an int (0 when it is not a number).
    int GetParameterInt() const;

private:
    int mType;
    std::unique_ptr<OZValue> mpParameter;
};
