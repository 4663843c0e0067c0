// Feeds arbitrary bytes to the animation cache as the animation file "Fuzz". A
// first byte of 1 makes the rest the binary form of the file. The animation is
// built twice from the name (sharing the cached keys), stepped to its end and
// past it, looped, moved to given times, and its "Frame" channel and extra
// information are read; the same bytes parsed as JSON are also read straight
// into an animation.

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZValue.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Anim/OZAnimation.h"
#include "fuzz/OZFuzzSupport.h"

#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Environment {
    std::string mFolder;
    OZFileMgr mFileMgr;

    Environment()
    {
        mFolder = ozfuzz::MakeFolder("anim", {"Anims"});
        mFileMgr.AddSearchPath(mFolder);
        gpFileMgr = &mFileMgr;
        ozfuzz::SilenceLog();
    }
};

Environment& Env()
{
    static Environment* environment = new Environment;
    return *environment;
}

void Play(OZAnimation& animation)
{
    static const float kSteps[] = {0.0f, 1.0f / 64, 0.1f, 0.25f, 1.0f, 3.0f};
    float overshoot = -1.0f;
    for (int i = 0; i < 64 && overshoot < 0.0f; ++i) {
        overshoot = animation.Update(kSteps[i % 6]);
    }
    // Looping as an owner does it.
    for (int i = 0; i < 4; ++i) {
        animation.Reset();
        animation.Update(overshoot > 0.0f && overshoot < 1e6f ? overshoot : 0.5f);
    }
    animation.SetTime(-1.0f);
    animation.SetNormalizedTime(0.5f);
    animation.SetNormalizedTime(2.0f);
    animation.GetFrame();
    for (const auto& entry : animation.GetChannels()) {
        OZAnimChannel* channel = entry.second;
        channel->SetTime(channel->GetDuration() / 3);
        channel->Advance(0.125f);
        channel->GetValuePointer();
    }
    if (const OZAnimChannel* frame = animation.GetChannel(OZHashName("Frame"))) {
        volatile float value = frame->GetFloat();
        (void)value;
    }
    if (const OZInfo* extra = animation.GetExtraInfo()) {
        OZString texture;
        extra->GetValue(texture, "Texture");
        if (const OZValue* size = extra->FindValue("FrameSize")) {
            size->AsVector2();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    const bool binary = size > 0 && data[0] == 1;
    ozfuzz::WriteJsonOrBinary(env.mFolder + "Anims/Fuzz", data + (binary ? 1 : 0), size - (binary ? 1 : 0), binary);

    {
        OZAnimCache cache;
        gpAnimCache = &cache;
        {
            OZAnimation first("Fuzz");
            std::unique_ptr<OZAnimation> second(new OZAnimation("Fuzz"));
            Play(first);
            second.reset();
            Play(first);
        }
        gpAnimCache = nullptr;
    }

    if (size > 0 && data[0] != 1) {
        Json::Value root;
        Json::Reader reader;
        const char* begin = reinterpret_cast<const char*>(data);
        bool parsed = false;
        try {
            parsed = reader.parse(begin, begin + size, root, false);
        } catch (const std::exception&) {
            parsed = false;
        }
        if (parsed) {
            std::unique_ptr<OZAnimation> direct(OZAnimCacheInfo::ReadAnimation(root, "Direct"));
            Play(*direct);
        }
    }
    return 0;
}
