/*
 * Deletes the payload's value where OZValue is complete, so its destructor runs.
 */
#include "Code/Data/OZCallbackDataValue.h"

#include "Code/Data/OZValue.h"

OZCallbackDataValue::~OZCallbackDataValue()
{
    delete mpValue;
}
