/*
 * Carries switch codes from posters to listeners over one shared message, with the text itself
 * telling the wires apart. Posting wraps a copy of the code in a payload; a listener's callback
 * gets that payload and compares its text. Without a message manager, posting and removing do
 * nothing and listening is refused.
 */
#include "Game/Actors/OZSwitchCode.h"

#include "Code/Core/OZMessageMgr.h"
#include "Game/Core/OZGameNames.h"

namespace {

/// A "SwitchTriggered" payload that owns its code: the sender points at it.
class OZSwitchCodeData : public OZMessageData {
public:
    explicit OZSwitchCodeData(const OZString& code) : mCode(code) { mpSender = &mCode; }
    // A copied payload's sender would still point into the original's mCode, which may be gone by
    // then.
    OZSwitchCodeData(const OZSwitchCodeData&) = delete;
    OZSwitchCodeData& operator=(const OZSwitchCodeData&) = delete;

private:
    OZString mCode;
};

} // namespace

const OZString& OZSwitchCode::None()
{
    static const OZString none("None");
    return none;
}

const OZString& OZSwitchCode::GlobalDetonate()
{
    static const OZString code("GlobalDetonate");
    return code;
}

void OZSwitchCode::Post(const OZString& code, int flags)
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::SwitchTriggered(), new OZSwitchCodeData(code), flags);
    }
}

const OZString* OZSwitchCode::CodeOf(const OZCallbackData* data)
{
    // The cast is unchecked: pass payloads of "SwitchTriggered", whose sender is an OZString.
    return data != nullptr ? static_cast<const OZString*>(data->mpSender) : nullptr;
}

bool OZSwitchCode::Matches(const OZCallbackData* data, const OZString& code)
{
    const OZString* posted = CodeOf(data);
    return posted != nullptr && *posted == code;
}

bool OZSwitchCode::Listen(const OZString& code, OZCallback* callback)
{
    if (!IsWired(code) || gpMessageMgr == nullptr) {
        delete callback;
        return false;
    }
    gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(), callback);
    return true;
}

void OZSwitchCode::StopListening(const void* target)
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), target);
    }
}
