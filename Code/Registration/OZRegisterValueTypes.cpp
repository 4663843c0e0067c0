/*
 * Fills the value-type factory with one RegisterClass call per type, from colours and geometry to
 * physics and the UI styles. A new engine value type needs its header included here and a line in
 * the list, placed with care because a later registration of the same key wins.
 */
#include "Code/Registration/OZRegisterValueTypes.h"

#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZFlags.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZPhysics.h"
#include "Code/UI/OZBackgroundLayerStyle.h"
#include "Code/UI/OZButtonStateStyle.h"
#include "Code/UI/OZLabelOutlineInfo.h"

void OZRegisterValueTypes(OZTypedFactory<void>& factory)
{
    factory.RegisterClass<OZColor>();
    factory.RegisterClass<OZRect>();
    factory.RegisterClass<OZSize>();
    factory.RegisterClass<OZVector2>();
    factory.RegisterClass<OZVector3>();
    factory.RegisterClass<OZFlags>();
    factory.RegisterClass<OZBitArray>();
    factory.RegisterClass<OZPolygon>();
    factory.RegisterClass<OZPhysics>();
    factory.RegisterClass<OZLabelOutlineInfo>();
    factory.RegisterClass<OZButtonStateStyle>();
    factory.RegisterClass<OZBackgroundLayerStyle>();
}
