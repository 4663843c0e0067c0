/*
 * Puts a gate in front of the platform game service: calls go through only when the system
 * version, checked once at construction, is high enough and the last UpdateLocalPlayer found a
 * signed-in player. Requests are asynchronous; their completions come back through Update, which
 * polls the service, and then change the state held here. The achievement dictionary ties loading
 * and reporting together, as an identifier loaded or reported once is not reported again. Match
 * events take a separate path to the listeners, without that gate.
 */
#include "Code/App/OZSocialMgr.h"

#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZMatchDelegate.h"
#include "Code/System/OZGameService.h"
#include "Code/System/OZGameServiceMatch.h"

OZSocialMgr* gpSocialMgr = nullptr;

namespace {

/// The leading number of a version part ("4b" -> 4); 0 without one.
long PartValue(const OZString& part)
{
    long value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') {
            break;
        }
        // Stops the value from overflowing a 32-bit long: 99999999 can still take one more digit,
        // giving at most 999999999, and later digits are ignored.
        if (value < 100000000) {
            value = value * 10 + (c - '0');
        }
    }
    return value;
}

} // namespace

OZSocialMgr::OZSocialMgr(OZGameService* service)
    : mpService(service), mAvailable(false), mUnifiedView(false), mAlive(std::make_shared<char>(0))
{
    // The two checks are independent: system version 5.1 makes the service available but without
    // the unified view, while 6.0 gives both.
    mAvailable = IsGameKitAvailable("4.1");
    mUnifiedView = IsGameKitAvailable("6.0");
    if (mAvailable) {
        mpAchievements.reset(new OZDictionary<OZString, double>);
    }
}

OZSocialMgr::~OZSocialMgr() = default;

int OZSocialMgr::CompareVersions(const OZString& a, const OZString& b)
{
    OZArray<OZString> left;
    OZArray<OZString> right;
    a.Split('.', left);
    b.Split('.', right);
    size_t count = left.Size() > right.Size() ? left.Size() : right.Size();
    // The longer number sets the count: "6" against "6.0.1" ties on 6 and on 0, then compares 0
    // with 1 and gives -1.
    for (size_t i = 0; i < count; ++i) {
        long l = i < left.Size() ? PartValue(left[i]) : 0;
        long r = i < right.Size() ? PartValue(right[i]) : 0;
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return 0;
}

bool OZSocialMgr::IsGameKitAvailable(const OZString& version) const
{
    if (mpService == nullptr) {
        return false;
    }
    OZString system = mpService->GetSystemVersion();
    // An empty system version counts as unavailable, instead of being compared as 0.
    return !system.empty() && CompareVersions(system, version) >= 0;
}

void OZSocialMgr::Update()
{
    if (mpService != nullptr) {
        mpService->Poll();
    }
}

void OZSocialMgr::AuthenticateLocalPlayer()
{
    if (!mAvailable || mAuthenticated) {
        return;
    }
    // The completion may run after this object is gone, so it tests the weak copy before touching
    // any member. It ignores its own result flag, as UpdateLocalPlayer reads the outcome from the
    // service.
    std::weak_ptr<char> alive = mAlive;
    mpService->Authenticate([this, alive](bool) {
        if (!alive.expired()) {
            UpdateLocalPlayer();
        }
    });
}

void OZSocialMgr::UpdateLocalPlayer()
{
    const OZGameService::LocalPlayer* player = mpService != nullptr ? mpService->GetLocalPlayer() : nullptr;
    if (player == nullptr) {
        mAuthenticated = false;
        mAlias.clear();
        mPlayerId.clear();
        return;
    }
    mAuthenticated = player->mSignedIn;
    if (!mAuthenticated) {
        mAlias.clear();
        mPlayerId.clear();
        return;
    }
    mAlias = player->mHasAlias ? player->mAlias : OZString();
    mPlayerId = player->mHasPlayerId ? player->mPlayerId : OZString();
    if (player->mHasAlias && player->mHasPlayerId) {
        // The members are already set here, so a host that calls back, for example into
        // LoadAchievements, passes the signed-in check.
        if (mpHost != nullptr) {
            mpHost->OnLocalPlayerAuthenticated(mAlias, mPlayerId);
        }
        return;
    }
    // A signed-in player lacking an alias or an id counts as signed out, and the half that was
    // there is dropped.
    mAlias.clear();
    mPlayerId.clear();
    mAuthenticated = false;
}

void OZSocialMgr::LoadAchievements()
{
    // This check also guards the dictionary used below: it exists exactly when the service is
    // available, which never changes after construction.
    if (!IsUsable()) {
        return;
    }
    std::weak_ptr<char> alive = mAlive;
    mpService->LoadAchievements([this, alive](bool, const OZArray<OZString>* identifiers) {
        if (alive.expired() || identifiers == nullptr) {
            return;
        }
        for (const OZString& identifier : *identifiers) {
            mpAchievements->Set(identifier, 100.0);
        }
        OnAchievementsLoaded();
    });
}

void OZSocialMgr::OnAchievementsLoaded()
{
    if (mpAchievements == nullptr || gpAchievementMgr == nullptr) {
        return;
    }
    // Covers identifiers reported in this run as well as loaded ones; those without a matching
    // record are skipped.
    for (const auto& entry : *mpAchievements) {
        OZAchievementInfo* info = gpAchievementMgr->FindInfoByName(entry.first);
        if (info != nullptr) {
            info->SetUnlockedFlag();
        }
    }
}

void OZSocialMgr::ReportAchievement(const OZString& identifier, bool showBanner)
{
    if (!IsUsable() || mpAchievements->Contains(identifier)) {
        return;
    }
    // Recorded before the report goes out, so a second call for the same identifier stops at the
    // check above even while the first is pending.
    mpAchievements->Set(identifier, 100.0);
    // Without a host announcements count as on, so showBanner alone decides.
    bool announcements = mpHost == nullptr || mpHost->AreAnnouncementsShown();
    mpService->ReportAchievement(identifier, 100.0, showBanner && announcements, nullptr);
}

void OZSocialMgr::ResetAchievements()
{
    if (IsUsable()) {
        mpService->ResetAchievements(nullptr);
    }
}

void OZSocialMgr::ReportScore(int value, const OZString& category)
{
    if (IsUsable()) {
        mpService->ReportScore(category, value, nullptr);
    }
}

void OZSocialMgr::ShowGameCenter(bool leaderboards)
{
    if (!mAuthenticated || mpService == nullptr) {
        return;
    }
    using View = OZGameService::View;
    if (mUnifiedView) {
        mpService->ShowView(leaderboards ? View::UnifiedLeaderboards : View::UnifiedAchievements);
    } else if (mAvailable) {
        mpService->ShowView(leaderboards ? View::Leaderboards : View::Achievements);
    }
}

void OZSocialMgr::ForwardMatchFound()
{
    if (mpRealTimeListener != nullptr) {
        mpRealTimeListener->OnMatchFound();
    }
}

void OZSocialMgr::ForwardMatchData(const void* bytes, size_t length)
{
    if (mpRealTimeListener != nullptr) {
        mpRealTimeListener->OnMatchData(bytes, length);
    }
}

void OZSocialMgr::OnTurnEvent(const OZString& matchId)
{
    if (mpTurnBasedListener != nullptr) {
        mpTurnBasedListener->OnTurnEvent(matchId);
    }
    std::shared_ptr<OZTurnBasedMatch> match =
        gpMatchDelegate != nullptr ? gpMatchDelegate->MatchForMatchID(matchId) : nullptr;
    // An unknown match ends here, after the listener has already heard of the event.
    if (match == nullptr) {
        return;
    }
    std::weak_ptr<char> alive = mAlive;
    match->LoadMatchData([this, alive, matchId](bool ok, const OZArray<unsigned char>& data) {
        // The delegate and the listener are looked up again when the data arrives, since either
        // may have changed or gone while it loaded. The id is captured by value because the
        // caller's string may not live that long.
        if (alive.expired() || !ok || gpMatchDelegate == nullptr) {
            return;
        }
        if (gpMatchDelegate->SetMatchData(data, matchId) && mpTurnBasedListener != nullptr) {
            mpTurnBasedListener->OnTurnMatchDataLoaded(matchId);
        }
    });
}

bool OZSocialMgr::IsAchievementKnown(const OZString& identifier) const
{
    // Without a dictionary no identifier is known, so callers need not check availability first.
    return mpAchievements != nullptr && mpAchievements->Contains(identifier);
}
