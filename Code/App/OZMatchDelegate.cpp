/*
 * Answers the callbacks of the matchmaker and the turn events by filing matches under their ids,
 * telling the turn-based listener, and ending a match that a player quits. The four matchmaker
 * callbacks each end by registering this object as the turn-event delegate again. A turn event
 * only forwards the match id to gpSocialMgr. Matches and their data sit in two separate
 * dictionaries, so an id can have one without the other.
 */
#include "Code/App/OZMatchDelegate.h"

#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZGameServiceMatch.h"

#include <cstdint>
#include <cstring>

OZMatchDelegate* gpMatchDelegate = nullptr;

OZMatchDelegate::OZMatchDelegate(OZMatchmaker* matchmaker)
    : mpMatchmaker(matchmaker),
      mpMatchDict(std::make_unique<OZDictionary<OZString, std::shared_ptr<OZTurnBasedMatch>>>()),
      mpMatchDataDict(std::make_unique<OZDictionary<OZString, OZArray<unsigned char>>>())
{
    Reregister();
}

OZMatchDelegate::~OZMatchDelegate()
{
    // The global is cleared only when it names this object, so another delegate installed
    // meanwhile stays.
    if (gpMatchDelegate == this) {
        gpMatchDelegate = nullptr;
    }
}

void OZMatchDelegate::Reregister()
{
    if (mpMatchmaker != nullptr) {
        mpMatchmaker->SetTurnEventDelegate(this);
    }
}

std::shared_ptr<OZTurnBasedMatch> OZMatchDelegate::MatchForMatchID(const OZString& matchId) const
{
    return mpMatchDict->Get(matchId, nullptr);
}

const OZArray<unsigned char>* OZMatchDelegate::MatchDataForMatchID(const OZString& matchId) const
{
    return mpMatchDataDict->FindValue(matchId);
}

void OZMatchDelegate::SetMatch(const std::shared_ptr<OZTurnBasedMatch>& match)
{
    if (match != nullptr) {
        mpMatchDict->Set(match->GetMatchId(), match);
    }
}

bool OZMatchDelegate::SetMatchData(const OZArray<unsigned char>& data, const OZString& matchId)
{
    // Exactly 65536 bytes still pass and 65537 do not. A refusal leaves data stored earlier under
    // the id as it was.
    if (data.Size() > kMaxMatchDataBytes) {
        OZLogError("Match %s: %zu bytes of match data, more than the %zu a match holds; not kept", matchId.c_str(),
                   data.Size(), kMaxMatchDataBytes);
        return false;
    }
    mpMatchDataDict->Set(matchId, data);
    return true;
}

OZArray<unsigned char> OZMatchDelegate::DefaultQuitData()
{
    const int32_t one = 1;
    OZArray<unsigned char> data;
    // On a little-endian machine the four bytes are 01 00 00 00.
    data.Resize(sizeof(one));
    memcpy(data.Data(), &one, sizeof(one));
    return data;
}

void OZMatchDelegate::DidFindMatch(const std::shared_ptr<OZTurnBasedMatch>& match)
{
    // Stored before the listener is told, so that it can already look the match up by the id it
    // receives.
    SetMatch(match);
    if (match != nullptr && gpSocialMgr != nullptr && gpSocialMgr->GetTurnBasedListener() != nullptr) {
        gpSocialMgr->GetTurnBasedListener()->OnTurnMatchFound(match->GetMatchId());
    }
    if (mpMatchmaker != nullptr) {
        mpMatchmaker->DismissMatchmaker();
    }
    Reregister();
}

void OZMatchDelegate::PlayerQuitForMatch(const std::shared_ptr<OZTurnBasedMatch>& match)
{
    if (match != nullptr) {
        const OZArray<unsigned char>* stored = MatchDataForMatchID(match->GetMatchId());
        // An empty stored entry counts as none: a match ends with its data.
        const OZArray<unsigned char> data = stored != nullptr && !stored->IsEmpty() ? *stored : DefaultQuitData();
        const size_t current = match->GetCurrentParticipant();
        // With three participants and the current one at index 1 the outcomes are Won, Quit, Won.
        // They are set before the match is ended below.
        for (size_t i = 0; i < match->GetParticipantCount(); ++i) {
            match->SetOutcome(i, i == current ? OZTurnBasedMatch::Quit : OZTurnBasedMatch::Won);
        }
        // The callback captures nothing, so it does not depend on this delegate still existing
        // when it runs.
        match->EndMatchInTurn(data, [](const OZString& error) {
            if (!error.empty()) {
                OZLogError("%s", error.c_str());
            }
        });
    }
    Reregister();
}

void OZMatchDelegate::DidFailWithError(const OZString& /*error*/)
{
    if (mpMatchmaker != nullptr) {
        mpMatchmaker->DismissMatchmaker();
    }
    Reregister();
}

void OZMatchDelegate::WasCancelled()
{
    if (mpMatchmaker != nullptr) {
        mpMatchmaker->DismissMatchmaker();
    }
    Reregister();
}

void OZMatchDelegate::HandleTurnEvent(const std::shared_ptr<OZTurnBasedMatch>& match, bool /*didBecomeActive*/)
{
    if (match != nullptr && gpSocialMgr != nullptr) {
        gpSocialMgr->OnTurnEvent(match->GetMatchId());
    }
}
