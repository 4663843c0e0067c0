/*
 * Builds the named view styles of one style set from its table files and makes the animations,
 * wipes and texts that go with the set. Load runs each table through LoadTable, where a private
 * info manager reads the file and each entry becomes a style that AddStyle files by view class and
 * name; FindStyle looks it up by the same two keys. Styles point into the entries of their
 * manager, so the managers are kept as long as the set and deleted after the styles.
 */
#include "Code/UI/OZUIStyle.h"

#include "Code/UI/OZIUIHost.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewStyle.h"
#include "Code/UI/OZFadeWipe.h"
#include "Code/UI/OZIrisWipe.h"

#include <cmath>
#include <limits>

namespace {

/// An entry of a style table: "InstanceOf" names resolve in its own table.
class OZStyleTableInfo : public OZInfo {
public:
    OZBaseInfoMgr* GetInfoMgr() const override { return mpMgr; }
    OZBaseInfoMgr* mpMgr = nullptr;
};

/// The info manager of one style table, whose entries know it before their
/// values are read.
class OZStyleTableMgr : public OZTypedInfoMgr<OZStyleTableInfo> {
public:
    explicit OZStyleTableMgr(const OZHashKey& styleClass) : OZTypedInfoMgr<OZStyleTableInfo>(styleClass) {}
    // The table is its own prototype source, so names are resolved among its own entries. The
    // const_cast is needed because the inherited const method returns a non-const pointer.
    OZBaseInfoMgr* GetPrototypeMgr() const override { return const_cast<OZStyleTableMgr*>(this); }
    OZInfo* AddInfo(int id, const OZString& name, OZValue* value) override
    {
        // An id of -1 asks for the next free position: with three entries filed by id, the new one
        // gets 3.
        if (id == -1) {
            id = static_cast<int>(mInfosById.Size());
        }
        OZStyleTableInfo* info = new OZStyleTableInfo;
        info->SetFactory(new OZInfoFactory<OZStyleTableInfo>);
        // Must be set before Init below, which reads the values and may need the manager to
        // resolve a prototype name.
        info->mpMgr = this;
        FileInfo(info, id, name);
        mInfos.Append(info);
        // The new entry goes to the end of the list, so an earlier sort order no longer holds.
        mSorted = false;
        info->SetIdAndName(id, name);
        info->Init(value);
        return info;
    }
};

// Truncates toward zero and limits the result to the int range, since casting a double outside
// that range is undefined in C++. 1234.9 gives 1234, -3.7 gives -3 and 5e9 gives 2147483647; NaN
// and the infinities give 0.
int ClampToInt(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(truncated);
}

} // namespace

OZUIStyle::StyleDict::~StyleDict()
{
    DeleteAll();
}

OZUIStyle::OZUIStyle(const OZString& folderName) : mFolderName(folderName) {}

OZUIStyle::~OZUIStyle()
{
    // The styles point into the managers' entries: they go first.
    mStyleDicts.DeleteAll();
    mTableMgrs.DeleteAll();
}

void OZUIStyle::Load()
{
    LoadBackgroundStyles("BackgroundStyles");
    // Labels and plain buttons get fallback styles without an info entry, so their standard names
    // can be found even with no file. The results of the other four loaders are ignored: a missing
    // table just adds no styles.
    if (!LoadLabelStyles("LabelStyles")) {
        for (const OZHashKey& name : {OZStyleName::Default(), OZStyleName::Button(), OZStyleName::Header(),
                                      OZStyleName::MinorHeader(), OZStyleName::Description()}) {
            AddStyle(name, new OZLabelStyle(nullptr));
        }
    }
    if (!LoadButtonStyles("ButtonStyles")) {
        for (const OZHashKey& name : {OZStyleName::Default(), OZStyleName::TreeCell()}) {
            AddStyle(name, new OZButtonStyle(nullptr));
        }
    }
    LoadTextButtonStyles("TextButtonStyles");
    LoadIconButtonStyles("IconButtonStyles");
    LoadImageButtonStyles("ImageButtonStyles");
}

template <typename Style> bool OZUIStyle::LoadTable(const OZString& table, const char* styleClass)
{
    OZString path;
    // Folder "System" and table "LabelStyles" give "ViewStyles/System/LabelStyles".
    path.Format("ViewStyles/%s/%s", mFolderName.c_str(), table.c_str());
    OZStyleTableMgr* manager = new OZStyleTableMgr(OZHashKey(styleClass));
    if (!manager->LoadFile(path)) {
        delete manager;
        return false;
    }
    // From here the set owns the manager. It has to outlive this call because the styles made
    // below keep pointers to its entries.
    mTableMgrs.Append(manager);
    for (OZStyleTableInfo* info : manager->GetInfos()) {
        AddStyle(OZHashKey(info->GetName()), new Style(info));
    }
    return true;
}

bool OZUIStyle::LoadBackgroundStyles(const OZString& table)
{
    return LoadTable<OZBackgroundStyle>(table, "OZBackgroundStyle");
}

bool OZUIStyle::LoadLabelStyles(const OZString& table)
{
    return LoadTable<OZLabelStyle>(table, "OZLabelStyle");
}

bool OZUIStyle::LoadButtonStyles(const OZString& table)
{
    return LoadTable<OZButtonStyle>(table, "OZButtonStyle");
}

bool OZUIStyle::LoadTextButtonStyles(const OZString& table)
{
    return LoadTable<OZTextButtonStyle>(table, "OZTextButtonStyle");
}

bool OZUIStyle::LoadIconButtonStyles(const OZString& table)
{
    return LoadTable<OZIconButtonStyle>(table, "OZIconButtonStyle");
}

bool OZUIStyle::LoadImageButtonStyles(const OZString& table)
{
    return LoadTable<OZImageButtonStyle>(table, "OZImageButtonStyle");
}

void OZUIStyle::AddStyle(const OZHashKey& name, OZViewStyle* style)
{
    if (style == nullptr) {
        return;
    }
    StyleDict* table = GetStyleDict(style->GetViewClassKey());
    // The filed object stays and only its entry is swapped, so pointers to it that views hold
    // remain valid when a table is loaded again.
    if (OZViewStyle* filed = table->Get(name, nullptr)) {
        filed->SetStyleInfo(style->GetStyleInfo());
        delete style;
        return;
    }
    table->Set(name, style);
    style->SetOwner(this);
}

OZUIStyle::StyleDict* OZUIStyle::GetStyleDict(const OZHashKey& viewClass)
{
    StyleDict* table = mStyleDicts.Get(viewClass, nullptr);
    if (table == nullptr) {
        table = new StyleDict();
        mStyleDicts.Set(viewClass, table);
    }
    return table;
}

// Unlike GetStyleDict this creates nothing: an unknown view class gives null and leaves the tables
// as they were.
OZViewStyle* OZUIStyle::FindStyle(const OZHashKey& viewClass, const OZHashKey& name) const
{
    if (name == OZStyleName::None()) {
        return nullptr;
    }
    const StyleDict* table = mStyleDicts.Get(viewClass, nullptr);
    return table != nullptr ? table->Get(name, nullptr) : nullptr;
}

void OZUIStyle::ScaleButtonContent(OZButtonControl* button)
{
    if (button != nullptr && ScalesPressedButtons()) {
        // Called for its side effect, the creation of the content view; the result is not needed.
        button->GetContentView();
    }
}

OZViewAnimation* OZUIStyle::CreateViewAnimation(int type, OZView* view, int easeCurve, int easeType)
{
    if (view == nullptr || type < SlideInFromBottom || type > PopIn) {
        return nullptr;
    }
    // Exits speed up as they leave and everything else slows down as it arrives, unless the caller
    // passes an ease type of its own.
    const bool out = type == SlideOutToBottom || type == SlideOutToLeft || type == SlideOutToRight || type == FadeOut;
    int curve = easeCurve == -1 ? static_cast<int>(OZEaseCurve::Sine) : easeCurve;
    int ease = easeType == -1 ? (out ? static_cast<int>(OZEaseType::EaseIn) : static_cast<int>(OZEaseType::EaseOut))
                              : easeType;
    // FloatAway, FloatIn, both pulses and Blink have a fixed sine ease-in; the caller's curve and
    // type are overridden for them. PopIn lies outside this range and keeps the caller's choice.
    if (type >= FloatAway && type <= Blink) {
        curve = OZEaseCurve::Sine;
        ease = OZEaseType::EaseIn;
    }
    const OZRect f = view->GetFrame();
    const OZSize screen = OZView::GetScreenSize();
    // Pure alpha animations work without a transform, so none is made for them.
    if (type != FadeIn && type != FadeOut && type != Blink) {
        view->GetOrCreateTransform();
    }
    OZViewAnimation* animation = new OZViewAnimation(view, OZHashKey::Null);
    animation->SetEase(curve, ease);
    // Translations are offsets from the view's resting place, so zero means the position its frame
    // gives.
    const OZVector2 home(0.0f, 0.0f);
    switch (type) {
    case SlideInFromBottom:
        // On a screen 768 high, a view at y 600 starts 168 lower, with its top edge just at the
        // bottom of the screen.
        animation->AddTranslationKey(OZVector2(0.0f, screen.height - f.y), 0.0f);
        animation->AddTranslationKey(home, 0.3f);
        break;
    case SlideOutToBottom:
        animation->AddTranslationKey(home, 0.0f);
        animation->AddTranslationKey(OZVector2(0.0f, screen.height - f.y), 0.3f);
        break;
    case SlideInFromLeft:
        // A view at x 100 and 50 wide starts at offset -150, which puts its right edge at 0.
        animation->AddTranslationKey(OZVector2(-(f.x + f.width), 0.0f), 0.0f);
        animation->AddTranslationKey(home, 0.3f);
        break;
    case SlideOutToLeft:
        animation->AddTranslationKey(home, 0.0f);
        animation->AddTranslationKey(OZVector2(-(f.x + f.width), 0.0f), 0.3f);
        break;
    case SlideInFromRight:
        animation->AddTranslationKey(OZVector2(screen.width - f.x, 0.0f), 0.0f);
        animation->AddTranslationKey(home, 0.3f);
        break;
    case SlideOutToRight:
        animation->AddTranslationKey(home, 0.0f);
        animation->AddTranslationKey(OZVector2(screen.width - f.x, 0.0f), 0.3f);
        break;
    case FadeIn:
        animation->AddAlphaKey(0.0f, 0.0f);
        animation->AddAlphaKey(1.0f, 0.3f);
        break;
    case FadeOut:
        animation->AddAlphaKey(1.0f, 0.0f);
        animation->AddAlphaKey(0.0f, 0.3f);
        break;
    case FloatAway:
        animation->AddAlphaKey(1.0f, 0.0f);
        animation->AddAlphaKey(0.0f, 0.7f);
        animation->AddTranslationKey(home, 0.0f);
        // Negative y is up: a view 40 high rises by 44, slightly more than its own height, while
        // it fades.
        animation->AddTranslationKey(OZVector2(0.0f, -1.1f * f.height), 0.7f);
        break;
    case FloatIn:
        animation->AddAlphaKey(0.0f, 0.0f);
        animation->AddAlphaKey(1.0f, 0.7f);
        animation->AddTranslationKey(OZVector2(0.0f, -1.1f * f.height), 0.0f);
        animation->AddTranslationKey(home, 0.7f);
        break;
    case Pulse:
        animation->AddUniformScaleKey(1.0f, 0.0f);
        animation->AddUniformScaleKey(1.15f, 0.5f);
        // The last key equals the first, so the loop restarts without a jump in size.
        animation->AddUniformScaleKey(1.0f, 1.0f);
        animation->SetLoops(true);
        break;
    case StrongPulse:
        animation->AddUniformScaleKey(1.0f, 0.0f);
        animation->AddUniformScaleKey(1.3f, 0.25f);
        animation->AddUniformScaleKey(1.0f, 0.5f);
        animation->SetLoops(true);
        break;
    case Blink:
        animation->AddAlphaKey(0.0f, 0.0f);
        animation->AddAlphaKey(1.0f, 0.5f);
        animation->AddAlphaKey(0.0f, 1.0f);
        animation->SetLoops(true);
        break;
    // The range check at the top leaves only one type for this branch. The scale overshoots to
    // 1.15, dips to 0.95 and settles at 1.
    default:
        // PopIn: from the current alpha and scale.
        animation->AddAlphaKey(1.0f, 0.2f);
        animation->AddUniformScaleKey(1.15f, 0.1f);
        animation->AddUniformScaleKey(0.95f, 0.2f);
        animation->AddUniformScaleKey(1.0f, 0.3f);
        break;
    }
    return animation;
}

bool OZUIStyle::GetOption7(const OZString& fontName) const
{
    (void)fontName;
    return false;
}

// Shows the two largest units and drops the rest: 3725.4 becomes 3726 and reads "1h 2m", while
// 90061 reads "1d 1h". Rounding up comes before the split, so 59.2 reads "1m 0s". A value that is
// not finite reads "0s".
OZString OZUIStyle::FormatDuration(double seconds) const
{
    // Whole seconds rounded up, kept within what the day count can show.
    const double rounded = std::isfinite(seconds) ? std::ceil(seconds) : 0.0;
    const long long s = static_cast<long long>(std::fmax(-9.0e15, std::fmin(9.0e15, rounded)));
    const long long d = s / 86400;
    const long long r = s - 86400 * d;
    const long long h = r / 3600;
    OZString text;
    if (d >= 1) {
        text.Format("%lldd %lldh", d, h);
        return text;
    }
    const long long m = (r - 3600 * h) / 60;
    if (h >= 1) {
        text.Format("%lldh %lldm", h, m);
        return text;
    }
    const long long sec = r - 3600 * h - 60 * m;
    if (m >= 1) {
        text.Format("%lldm %llds", m, sec);
    } else {
        text.Format("%llds", sec);
    }
    return text;
}

OZString OZUIStyle::FormatNumber(double number) const
{
    OZString text;
    // English grouping is used when there is no host or the host reports no language.
    const std::string language =
        gpUIHost != nullptr && !gpUIHost->GetLanguage().empty() ? gpUIHost->GetLanguage() : "en";
    text.FormatNumber(ClampToInt(number), language);
    return text;
}

// Each call makes a new wipe in the given color; the flag of the fade wipe chooses the variant
// with a label. An unknown type gives null, so callers must check.
OZScreenWipe* OZUIStyle::CreateScreenWipe(int type, const OZColor& color)
{
    switch (type) {
    case FadeWipe:
        return new OZFadeWipe(color, false);
    case FadeWipeWithLabel:
        return new OZFadeWipe(color, true);
    case IrisWipe:
        return new OZIrisWipe("UI/IrisMask", "white", color, 1, 0.0f);
    default:
        return nullptr;
    }
}
