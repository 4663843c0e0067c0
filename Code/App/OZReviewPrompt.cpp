/*
 * Decides from stored counters when to ask for a rating, and writes the answers that feed that
 * decision. A completed stat ends the asking, while a remind answer moves the point from which
 * sessions are counted.
 */
#include "Code/App/OZReviewPrompt.h"

#include "Code/Data/OZGameStats.h"
#include "Code/Data/OZInfo.h"

namespace {

unsigned ConfigValue(const OZInfo* config, const char* key)
{
    return config != nullptr ? static_cast<unsigned>(config->Get<int>(key, 0)) : 0u;
}

} // namespace

bool OZReviewPrompt::IsDue(const OZGameStats* stats, const OZInfo* config)
{
    if (stats == nullptr || stats->GetStat(kCompleteStat) > 0) {
        return false;
    }
    if (static_cast<unsigned>(stats->GetMajorEventCount()) < ConfigValue(config, "ReviewMajorEventCount")) {
        return false;
    }
    // With a remind stored at session 10 and a remind threshold of 5, session 14 gives 4 and is
    // not due; session 15 gives 5 and is.
    const unsigned remind = static_cast<unsigned>(stats->GetStat(kRemindSessionStat));
    const unsigned limit =
        remind != 0 ? ConfigValue(config, "ReviewRemindSessionCount") : ConfigValue(config, "ReviewSessionCount");
    return static_cast<unsigned>(stats->GetSessionCount()) - remind >= limit;
}

void OZReviewPrompt::RecordRated(OZGameStats* stats)
{
    if (stats != nullptr) {
        stats->SetStat(kCompleteStat, 1);
    }
}

void OZReviewPrompt::RecordRemindLater(OZGameStats* stats)
{
    if (stats != nullptr) {
        stats->SetStat(kRemindSessionStat, stats->GetSessionCount());
    }
}

void OZReviewPrompt::RecordDeclined(OZGameStats* stats)
{
    if (stats != nullptr) {
        stats->SetStat(kCompleteStat, 1);
    }
}
