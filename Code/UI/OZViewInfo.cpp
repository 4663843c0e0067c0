/*
 * Supplies the starting values of new view records and writes layout rectangles and sizes into
 * existing ones. Both go through Store, which frees the value it replaces, and a new child takes
 * its reference parent size from the frame of the info that creates it.
 */
#include "Code/UI/OZViewInfo.h"

#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Data/OZInfoFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/UI/OZViewMgr.h"

namespace {

const OZString kLayoutFrame("LayoutFrame");
const OZString kLayoutParentSize("LayoutParentSize");

void Store(OZValueDictionary& values, const OZString& name, OZValue* value)
{
    // The old value is freed here, so a pointer to it obtained earlier is invalid after a Store to
    // the same name.
    delete values.Remove(name);
    values.Set(name, value);
}

} // namespace

OZViewInfo* OZViewInfo::Create()
{
    OZViewInfo* info = new OZViewInfo();
    info->SetFactory(new OZInfoFactory<OZViewInfo>);
    return info;
}

OZValueDictionary* OZViewInfo::NewValues()
{
    OZValueDictionary* values = new OZValueDictionary();
    Store(*values, OZInfoKey::Class(), new OZValue("OZView"));
    Store(*values, kLayoutFrame, new OZValue(OZRect(250.0f, 200.0f, 480.0f, 320.0f)));
    return values;
}

OZValueDictionary* OZViewInfo::NewChildValues()
{
    OZValueDictionary* values = new OZValueDictionary();
    OZRect parentFrame;
    // For a parent still at the NewValues frame (250, 200, 480, 320), the child's
    // "LayoutParentSize" becomes 480 by 320; the position plays no part.
    GetValue(parentFrame, kLayoutFrame);
    Store(*values, OZInfoKey::Key(), new OZValue("View"));
    Store(*values, OZInfoKey::Class(), new OZValue("OZView"));
    Store(*values, kLayoutFrame, new OZValue(OZRect(0.0f, 0.0f, 100.0f, 100.0f)));
    Store(*values, kLayoutParentSize, new OZValue(parentFrame.GetSize()));
    return values;
}

OZBaseInfoMgr* OZViewInfo::GetInfoMgr() const
{
    return gpViewMgr;
}

void OZViewInfo::SetRectValue(const OZString& name, const OZRect& rect)
{
    // An info without own values gets its dictionary at the first write.
    if (mpValues == nullptr) {
        mpValues = new OZValueDictionary();
    }
    Store(*mpValues, name, new OZValue(rect));
}

void OZViewInfo::SetSizeValue(const OZString& name, const OZSize& size)
{
    if (mpValues == nullptr) {
        mpValues = new OZValueDictionary();
    }
    Store(*mpValues, name, new OZValue(size));
}
