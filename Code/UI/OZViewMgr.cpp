#include "Code/UI/OZViewMgr.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZView.h"

#include <string>

OZViewMgr* gpViewMgr = nullptr;
OZTypedFactory<OZView>* gpViewFactory = nullptr;

namespace {

const OZString kLayoutFrame("LayoutFrame");
const OZString kLayoutParentSize("LayoutParentSize");
const OZString kViewsFolder("Views/");

/// Views nest through data; deeper trees are not built.
constexpr int kMaxViewDepth = 128;

/// A name that stays inside "Info/Views/": not empty, no "..", no "\", not absolute.
bool IsSafeViewName(const OZString& name)
{
    return !name.empty() && name.find("..") == OZString::npos && name.find('\\') == OZString::npos && name[0] != '/' &&
           name.find('\0') == OZString::npos;
}

/// One key for a name that names no info, whether a view or a prototype was
/// asked for: the name is said once.
std::string MissingKey(const OZString& name)
{
    return "ViewInfo:missing:" + name;
}

} // namespace

OZViewMgr::OZViewMgr() : OZTypedInfoMgr<OZViewInfo>(OZHashKey::Null)
{
    gpViewFactory = OZTypedFactory<OZView>::FindFactory();
}

OZViewMgr::~OZViewMgr()
{
    if (gpViewMgr == this) {
        gpViewMgr = nullptr;
    }
}

OZInfo* OZViewMgr::FindInfoByName(const OZString& name) const
{
    if (OZInfo* info = OZTypedInfoMgr<OZViewInfo>::FindInfoByName(name)) {
        // A request from outside any file's reading scales an info that was read
        // as a neighbour of another; prototype lookups while files are read take
        // infos as they are.
        if (mLoadingNames.IsEmpty()) {
            ScaleOnce(info);
        }
        return info;
    }
    // While files are read every lookup is a prototype's ("InstanceOf", at any
    // depth of an entry's children).
    const bool forPrototype = !mLoadingNames.IsEmpty();
    if (mLoadingNames.Contains(name) || IsFilingEntry(name)) {
        OZLogOnce(OZLogLevel::Error, "ViewInfo:cycle:" + name,
                  "The view info %s leads back to itself through \"InstanceOf\"; that prototype is left out",
                  name.c_str());
        return nullptr;
    }
    OZViewMgr* self = const_cast<OZViewMgr*>(this);
    // A neighbour in the file being read whose turn has not come yet (it has
    // children or a prototype of its own) is filed now, unscaled as its
    // neighbours are.
    if (OZInfo* info = self->AddEntryOfParsingFile(name)) {
        return info;
    }
    if (mRequestedNames.Contains(name)) {
        if (forPrototype) {
            LogMissingPrototype(name);
        }
        return nullptr;
    }
    if (!IsSafeViewName(name)) {
        OZLogOnce(OZLogLevel::Error, "ViewInfo:name:" + name, "The view info name \"%s\" names no file of the bundle",
                  name.c_str());
        return nullptr;
    }
    mRequestedNames.Insert(name);
    mLoadingNames.Insert(name);
    self->LoadFile(kViewsFolder + name);
    mLoadingNames.Remove(name);
    OZInfo* info = OZTypedInfoMgr<OZViewInfo>::FindInfoByName(name);
    if (info != nullptr) {
        ScaleOnce(info);
    } else if (forPrototype) {
        LogMissingPrototype(name);
    }
    return info;
}

void OZViewMgr::LogMissingPrototype(const OZString& name)
{
    OZLogOnce(OZLogLevel::Error, MissingKey(name),
              "The view prototype \"%s\" is neither an entry of the file being read nor a file Info/Views/%s.json; "
              "the views naming it are built without it",
              name.c_str(), name.c_str());
}

void OZViewMgr::ScaleOnce(OZInfo* info) const
{
    if (mScaledInfos.Insert(info)) {
        ScaleLayout(info, 2.0f * OZView::GetContentScale());
    }
}

void OZViewMgr::ScaleLayout(OZInfo* info, float factor)
{
    OZViewInfo* viewInfo = dynamic_cast<OZViewInfo*>(info);
    if (viewInfo == nullptr) {
        return;
    }
    OZRect frame;
    viewInfo->GetValue(frame, kLayoutFrame);
    viewInfo->SetRectValue(kLayoutFrame,
                           OZRect(frame.x * factor, frame.y * factor, frame.width * factor, frame.height * factor));
    OZSize parentSize;
    viewInfo->GetValue(parentSize, kLayoutParentSize);
    viewInfo->SetSizeValue(kLayoutParentSize, OZSize(parentSize.width * factor, parentSize.height * factor));
    for (OZInfo* child : info->GetChildren()) {
        ScaleLayout(child, factor);
    }
}

OZView* OZViewMgr::CreateView(const OZString& name)
{
    OZViewInfo* info = FindViewInfo(name);
    if (info == nullptr) {
        // A name that leaves the views folder was refused with its own line.
        if (IsSafeViewName(name)) {
            OZLogOnce(OZLogLevel::Error, MissingKey(name),
                      "There is no view info \"%s\": Info/Views/%s.json is missing or has no entry of that name; no "
                      "view is made from it",
                      name.c_str(), name.c_str());
        }
        return nullptr;
    }
    OZView* view = CreateViewFromInfo(info);
    if (view == nullptr) {
        return nullptr;
    }
    view->SetAutoResizeMask(OZView::NoAutoResize);
    view->SetRelativeLayout(true);
    view->SetFrame(OZRect::Unit);
    return view;
}

OZView* OZViewMgr::CreateViewFromInfo(OZViewInfo* info)
{
    return BuildView(info, 0);
}

OZView* OZViewMgr::BuildView(OZViewInfo* info, int depth)
{
    if (info == nullptr) {
        return nullptr;
    }
    if (depth >= kMaxViewDepth) {
        OZLogOnce(OZLogLevel::Error, "ViewInfo:depth:" + info->GetName(),
                  "The views of the info %s nest deeper than %d levels; the deeper ones are left out",
                  info->GetName().c_str(), kMaxViewDepth);
        return nullptr;
    }
    OZString className;
    info->GetValue(className, OZInfoKey::Class());
    OZTypedFactory<OZView>::Creator* creator =
        gpViewFactory != nullptr && !className.empty() ? gpViewFactory->FindCreator(OZHashKey(className)) : nullptr;
    if (creator == nullptr) {
        OZLogOnce(OZLogLevel::Error, "ViewInfo:class:" + info->GetName() + ":" + className,
                  "The view info %s names the class \"%s\", which is no view class; it is left out",
                  info->GetName().c_str(), className.c_str());
        return nullptr;
    }
    OZView* view = creator->Create();
    view->ApplyInfo(info);
    const OZInfo* prototype = info->GetPrototype();
    if (prototype != nullptr) {
        if (mBuildingPrototypes.Contains(prototype)) {
            OZLogOnce(OZLogLevel::Error, "ViewInfo:prototype:" + info->GetName(),
                      "The view info %s is its own prototype's child; the prototype's children are left out",
                      info->GetName().c_str());
        } else {
            mBuildingPrototypes.Insert(prototype);
            for (OZInfo* child : prototype->GetChildren()) {
                if (OZView* childView = BuildView(dynamic_cast<OZViewInfo*>(child), depth + 1)) {
                    childView->SetFromPrototype(true);
                    view->AddChild(childView);
                }
            }
            mBuildingPrototypes.Remove(prototype);
        }
    }
    for (OZInfo* child : info->GetChildren()) {
        if (OZView* childView = BuildView(dynamic_cast<OZViewInfo*>(child), depth + 1)) {
            view->AddChild(childView);
        }
    }
    view->DidLoadFromInfo();
    return view;
}
