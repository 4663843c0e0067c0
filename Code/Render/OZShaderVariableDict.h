#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"

class OZValue;

/// Named uniform values of one shader (owned by a material): uniform name key to
/// value. Owns its values: Set replaces (and deletes) an older value of the name.
class OZShaderVariableDict : public OZDictionary<OZHashKey, OZValue*> {
public:
    OZShaderVariableDict() = default;
    ~OZShaderVariableDict() override;
    OZShaderVariableDict(const OZShaderVariableDict&) = delete;
    OZShaderVariableDict& operator=(const OZShaderVariableDict&) = delete;

    /// Files a value (owned from now on) under the uniform's name; null removes it.
    void SetVariable(const OZHashKey& name, OZValue* value);
};
