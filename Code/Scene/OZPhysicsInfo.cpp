#include "Code/Scene/OZPhysicsInfo.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZPhysics.h"

#include <string>

OZPhysicsInfo::OZPhysicsInfo() = default;

OZPhysicsInfo::~OZPhysicsInfo() = default;

void OZPhysicsInfo::Init(OZValue* value)
{
    std::unique_ptr<OZPhysics> taken;
    if (value != nullptr && value->GetType() == OZValue::TypeObject &&
        value->GetClassKey() == OZClassKeyOf<OZPhysics>() && value->GetObject() != nullptr) {
        taken.reset(static_cast<OZPhysics*>(value->GetObject()));
        value->Detach();
    } else {
        OZLogOnce(OZLogLevel::Warning, "OZPhysicsInfo:" + GetName(),
                  "Physics info %s: the entry is not a physics value; it has no polygons", GetName().c_str());
        taken.reset(new OZPhysics());
    }
    if (mpPhysics == nullptr) {
        mpPhysics = std::move(taken);
    } else {
        *mpPhysics = std::move(*taken);
    }
}
