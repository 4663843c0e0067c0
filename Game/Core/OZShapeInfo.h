#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Data/OZInfo.h"

class OZShape;

/// One entry of the info file "Shapes": the record owns the value-type object
/// the shape manager read for the entry, an OZShape unless the entry's "Class"
/// named another registered value type. Main thread after loading.
class OZShapeInfo : public OZInfo {
public:
    OZShapeInfo() = default;
    /// Frees the object through the value-type factory.
    ~OZShapeInfo() override;

    /// Takes over the object of an object value (the value is left empty, so the
    /// object is freed once) in place of an earlier one; the other steps of
    /// OZInfo::Init are not run. A value that holds no object changes nothing.
    void Init(OZValue* value) override;

    /// The shape; null when the entry holds an object of another class, or none.
    const OZShape* GetShape() const;
    /// The class of the object the record holds (the null key for none).
    const OZHashKey& GetObjectClass() const { return mObjectClass; }

private:
    void FreeObject();

    void* mpObject = nullptr;
    OZHashKey mObjectClass;
};
