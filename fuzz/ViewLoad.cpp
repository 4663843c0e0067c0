// Feeds arbitrary bytes to the UI's data readers. The first byte chooses what the
// rest is: 0 a view info file ("Info/Views/Fuzz.json", built into a tree that is
// attached, laid out and detached), 1 a style table (every table of the style
// set "Fuzz", whose styles are applied to views of their classes), 2 a layout file
// ("UI/Layout/Fuzz.json", applied to a tree of named views); with bit 7 set the
// rest is the ".ozbin" binary form instead of JSON text. The engine's view
// schemas and the "System" style set come from the repository's Data/.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZObject.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Registration/OZRegisterEnums.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZIconButton.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZLayoutCache.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewMgr.h"
#include "Code/UI/OZViewStyle.h"
#include "fuzz/OZFuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

const char* const kTables[] = {"BackgroundStyles", "LabelStyles",      "ButtonStyles",
                               "TextButtonStyles", "IconButtonStyles", "ImageButtonStyles"};

struct Environment {
    std::string mFolder;
    OZFileMgr mFileMgr;
    OZMessageMgr mMessages;
    OZEnumRegistry mEnums;
    OZTypedFactory<void> mValueTypes{OZHashKey::Null};
    std::unique_ptr<OZInfoSchemaRegistry> mpSchemas;
    std::unique_ptr<OZClassFactory<OZView>> mpViews;

    Environment()
    {
        mFolder = ozfuzz::MakeFolder(
            "view", {"Info", "Info/Views", "Info/ViewStyles", "Info/ViewStyles/Fuzz", "UI", "UI/Layout"});
        mFileMgr.AddSearchPath(mFolder);
        mFileMgr.AddSearchPath(OZ_FUZZ_DATA);
        gpFileMgr = &mFileMgr;
        gpMessageMgr = &mMessages;
        OZRegisterEngineEnums(mEnums);
        gpEnumRegistry = &mEnums;
        // The schema registry first: registering classes links their schemas.
        mpSchemas.reset(new OZInfoSchemaRegistry());
        gpInfoSchemaRegistry = mpSchemas.get();
        OZRegisterValueTypes(mValueTypes);
        gpValueTypeFactory = &mValueTypes;
        mpViews.reset(new OZClassFactory<OZView>(OZClassKeyOf<OZView>()));
        OZRegisterViewClasses(*mpViews);
        gPlatformSettings.mScreenWidth = 480;
        gPlatformSettings.mScreenHeight = 320;
        ozfuzz::SilenceLog();
    }

    /// Writes the input as the file of the relative path (.json) or its .ozbin sibling.
    void Put(const std::string& relative, const uint8_t* data, size_t size, bool binary)
    {
        ozfuzz::WriteJsonOrBinary(mFolder + relative, data, size, binary);
    }
    void Remove(const std::string& relative)
    {
        unlink((mFolder + relative + ".json").c_str());
        unlink((mFolder + relative + ".ozbin").c_str());
    }
};

Environment& Env()
{
    static Environment* environment = new Environment;
    return *environment;
}

/// Applies every style of a view class's table to a new view of that class.
template <typename V, typename Make> void ApplyAll(OZUIStyle& set, OZView& root, Make make)
{
    OZUIStyle::StyleDict* table = set.GetStyleDict(OZClassKeyOf<V>());
    for (auto& entry : *table) {
        V* view = make(entry.first);
        root.AddChild(view);
        entry.second->Apply(view);
        view->Detach();
        view->Attach();
    }
}

void LoadViewInfo(Environment& env)
{
    OZView root(OZRect(0, 0, 480, 320));
    root.Attach();
    if (OZView* tree = gpViewMgr->CreateView("Fuzz")) {
        tree->ApplyLayoutName("Fuzz");
        root.AddChild(tree);
        tree->SetFrame(OZRect(0, 0, 0.5f, 0.5f));
        tree->Detach();
    }
    (void)env;
}

void LoadStyles(Environment& env)
{
    OZUIStyle* set = gpUIStyleMgr->AddStyle(new OZUIStyle("Fuzz"), OZStyleName::Default());
    OZView root(OZRect(0, 0, 480, 320));
    root.Attach();
    ApplyAll<OZLabel>(*set, root, [](const OZHashKey& name) { return new OZLabel(OZRect::Unit, "Fuzz", name); });
    ApplyAll<OZBackgroundView>(*set, root,
                               [](const OZHashKey& name) { return new OZBackgroundView(OZRect::Unit, name); });
    ApplyAll<OZButtonControl>(*set, root, [](const OZHashKey& name) {
        OZButtonControl* button = new OZButtonControl(OZRect(0, 0, 50, 20), name);
        button->SetState(OZControl::Pressed);
        return button;
    });
    ApplyAll<OZTextButton>(*set, root,
                           [](const OZHashKey& name) { return new OZTextButton(OZRect(0, 0, 50, 20), "Go", name); });
    ApplyAll<OZIconButton>(*set, root, [](const OZHashKey&) { return new OZIconButton(OZRect::Unit, "", "Go"); });
    ApplyAll<OZImageButton>(*set, root, [](const OZHashKey&) { return new OZImageButton(OZRect::Unit, nullptr); });
    (void)env;
}

void LoadLayout(Environment& env)
{
    OZView root(OZRect(0, 0, 480, 320));
    OZView* panel = new OZView(OZRect::Unit);
    for (const char* name : {"A", "B", "Title", "frame", ""}) {
        OZView* child = new OZView(OZRect(0.25f, 0.25f, 0.5f, 0.5f));
        child->SetName(name);
        panel->AddChild(child);
    }
    root.AddChild(panel);
    panel->ApplyLayoutName("Fuzz");
    root.Attach();
    root.Detach();
    (void)env;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    if (size == 0) {
        return 0;
    }
    const int mode = data[0] & 0x7F;
    const bool binary = (data[0] & 0x80) != 0;
    const uint8_t* rest = data + 1;
    const size_t length = size - 1;

    OZViewMgr views;
    gpViewMgr = &views;
    std::unique_ptr<OZUIStyleMgr> styles(new OZUIStyleMgr());
    gpUIStyleMgr = styles.get();
    OZUIDrawMgr draw(OZRect(0, 0, 480, 320), OZRect(0, 0, 480, 320), nullptr);
    gpUIDrawMgr = &draw;

    switch (mode % 3) {
    case 0:
        env.Put("Info/Views/Fuzz", rest, length, binary);
        LoadViewInfo(env);
        env.Remove("Info/Views/Fuzz");
        break;
    case 1:
        for (const char* table : kTables) {
            env.Put(std::string("Info/ViewStyles/Fuzz/") + table, rest, length, binary);
        }
        LoadStyles(env);
        for (const char* table : kTables) {
            env.Remove(std::string("Info/ViewStyles/Fuzz/") + table);
        }
        break;
    default:
        env.Put("UI/Layout/Fuzz", rest, length, binary);
        LoadLayout(env);
        env.Remove("UI/Layout/Fuzz");
        break;
    }
    OZView::DeletePendingTrees();
    OZObject::ProcessDeferredReleases();
    gpUIDrawMgr = nullptr;
    styles.reset();
    gpUIStyleMgr = nullptr;
    gpViewMgr = nullptr;
    return 0;
}
