/*
 * Deletes a value when another replaces it or the dictionary dies, but keeps one filed again under
 * its own name.
 */
#include "Code/Render/OZShaderVariableDict.h"

#include "Code/Data/OZValue.h"

OZShaderVariableDict::~OZShaderVariableDict()
{
    DeleteAll();
}

void OZShaderVariableDict::SetVariable(const OZHashKey& name, OZValue* value)
{
    OZValue* old = Remove(name);
    if (old != value) {
        delete old;
    }
    if (value != nullptr) {
        Set(name, value);
    }
}
