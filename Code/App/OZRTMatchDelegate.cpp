/*
 * Sits between the matchmaker and the game: a found match is held here, outgoing bytes go to that
 * match, and what it reports is logged or handed to gpSocialMgr. The held match points back at
 * this object as its delegate, so that link is undone when another match replaces it or this
 * object dies. The matchmaker and gpSocialMgr may both be null, and their step is then skipped.
 */
#include "Code/App/OZRTMatchDelegate.h"

#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZGameServiceMatch.h"

OZRTMatchDelegate::OZRTMatchDelegate(OZMatchmaker* matchmaker) : mpMatchmaker(matchmaker) {}

OZRTMatchDelegate::~OZRTMatchDelegate()
{
    // The match is shared and may outlive this object, so it must not keep pointing here.
    if (mTheMatch != nullptr) {
        mTheMatch->SetDelegate(nullptr);
    }
}

void OZRTMatchDelegate::MatchmakerWasCancelled()
{
    if (mpMatchmaker != nullptr) {
        mpMatchmaker->DismissMatchmaker();
    }
}

void OZRTMatchDelegate::MatchmakerDidFail(const OZString& error)
{
    if (mpMatchmaker != nullptr) {
        mpMatchmaker->DismissMatchmaker();
    }
    OZLogError("Error finding match: %s", error.c_str());
}

void OZRTMatchDelegate::MatchmakerDidFindMatch(const std::shared_ptr<OZRealTimeMatch>& match)
{
    if (mpMatchmaker != nullptr) {
        mpMatchmaker->DismissMatchmaker();
    }
    // A different earlier match is detached before it is let go, so its events no longer arrive
    // here.
    if (mTheMatch != nullptr && mTheMatch != match) {
        mTheMatch->SetDelegate(nullptr);
    }
    mTheMatch = match;
    if (mTheMatch != nullptr) {
        mTheMatch->SetDelegate(this);
    }
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->ForwardMatchFound();
    }
}

bool OZRTMatchDelegate::Send(const void* bytes, size_t length, bool reliable)
{
    // The limit is inclusive: 65536 bytes still go out, 65537 do not.
    if (mTheMatch == nullptr || bytes == nullptr || length == 0 || length > kMaxMatchDataBytes) {
        return false;
    }
    // Send errors are dropped, as the service reports them nowhere else.
    return mTheMatch->SendDataToAllPlayers(bytes, length, reliable);
}

bool OZRTMatchDelegate::SendData(const void* bytes, size_t length)
{
    return Send(bytes, length, true);
}

bool OZRTMatchDelegate::SendDataUnreliable(const void* bytes, size_t length)
{
    return Send(bytes, length, false);
}

void OZRTMatchDelegate::MatchDidFail(const OZString& error)
{
    OZLogError("Match didFailWithError %s", error.c_str());
}

void OZRTMatchDelegate::MatchDidReceiveData(const void* bytes, size_t length)
{
    // Null with length 0 passes as an empty message; null with any other length is dropped.
    if ((bytes == nullptr && length != 0) || length > kMaxMatchDataBytes) {
        OZLogOnce(OZLogLevel::Warning, "RTMatch:data", "Match data of %zu bytes dropped: more than a match sends",
                  length);
        return;
    }
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->ForwardMatchData(bytes, length);
    }
}
