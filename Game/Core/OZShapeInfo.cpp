/*
 * Keeps one untyped object together with the class key needed to free it. Init takes both from a
 * loaded value after releasing any earlier object, and the destructor goes through the same
 * release. The pointer and the key must change together, because the key decides both the cast and
 * the way the object is freed.
 */
#include "Game/Core/OZShapeInfo.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Game/Core/OZShape.h"

OZShapeInfo::~OZShapeInfo()
{
    FreeObject();
}

void OZShapeInfo::Init(OZValue* value)
{
    if (value == nullptr || value->GetType() != OZValue::TypeObject || value->GetObject() == nullptr) {
        return;
    }
    FreeObject();
    mpObject = value->GetObject();
    mObjectClass = value->GetClassKey();
    // Comes last: the pointer and key are read before the value gives up its object.
    value->Detach();
}

const OZShape* OZShapeInfo::GetShape() const
{
    return mObjectClass == OZClassKeyOf<OZShape>() ? static_cast<const OZShape*>(mpObject) : nullptr;
}

void OZShapeInfo::FreeObject()
{
    if (mpObject == nullptr) {
        return;
    }
    // The object's own class frees it: an entry may name a value type other than
    // the shape.
    if (gpValueTypeFactory == nullptr || !gpValueTypeFactory->DestroyObject(mObjectClass, mpObject)) {
        OZLogError("Shape %s: no value type \"%s\" is registered to free its object", GetName().c_str(),
                   mObjectClass.GetName().c_str());
    }
    // Clearing both makes a repeated call do nothing and lets GetShape answer null.
    mpObject = nullptr;
    mObjectClass = OZHashKey();
}
