// Feeds arbitrary bytes to the animation tree of "Anims/Fuzz/Tree.json" and to
// the animation files it names. The input is split at lines holding only "#":
// the first part is the tree file (a first byte of 1 makes the rest its binary
// form), every later part an animation file of the tree's folder whose first
// line is its name (letters, digits and "_" only; "P_Idle" is
// "Anims/Fuzz/P_Idle.json"). Paths are then found between the first nodes, every
// node's variants and transitions are built, and animation managers started on
// them are sent from node to node, played, queued and stepped, with and without
// a delegate. Each animation file is also shown by an animated sprite actor.

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZObject.h"
#include "Code/Render/OZVertex.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZAnimSpriteActor.h"
#include "Code/Scene/OZAnimTree.h"
#include "Code/Anim/OZAnimation.h"
#include "fuzz/OZFuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace {

/// The most nodes whose pairs are walked, and the most files of one input.
constexpr size_t kMaxNodes = 12;
constexpr size_t kMaxFiles = 16;

struct Environment {
    std::string mFolder;
    std::string mTreeFolder;
    OZFileMgr mFileMgr;
    double mNow = 1000.0;
    OZFrameClock mClock{[this] { return mNow; }};

    Environment()
    {
        mFolder = ozfuzz::MakeFolder("animtree", {"Anims", "Anims/Fuzz"});
        mTreeFolder = mFolder + "Anims/Fuzz/";
        mFileMgr.AddSearchPath(mFolder);
        gpFileMgr = &mFileMgr;
        gpFrameClock = &mClock;
        ozfuzz::SilenceLog();
    }

    /// Removes the files of the last input.
    void Clear()
    {
        DIR* dir = opendir(mTreeFolder.c_str());
        if (dir == nullptr) {
            return;
        }
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                unlink((mTreeFolder + name).c_str());
            }
        }
        closedir(dir);
    }

    void Step(double seconds)
    {
        mNow += seconds;
        mClock.Tick();
    }
};

Environment& Env()
{
    static Environment* environment = new Environment;
    return *environment;
}

bool IsSafeName(const std::string& name)
{
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> SplitParts(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size() && parts.size() <= kMaxFiles) {
        const size_t mark = text.find("\n#\n", start);
        if (mark == std::string::npos) {
            parts.back() = text.substr(start);
            break;
        }
        parts.back() = text.substr(start, mark - start);
        parts.emplace_back();
        start = mark + 3;
    }
    return parts;
}

/// Steps an animation to its end and past it, looping it as its owners do.
void Play(OZAnimation& animation)
{
    static const float kSteps[] = {0.0f, 1.0f / 64, 0.1f, 0.25f, 1.0f};
    float overshoot = -1.0f;
    for (int i = 0; i < 24 && overshoot < 0.0f; ++i) {
        overshoot = animation.Update(kSteps[i % 5]);
    }
    animation.Reset();
    animation.Update(overshoot > 0.0f && overshoot < 1e6f ? overshoot : 0.5f);
}

/// Queues an animation whenever the layer runs dry, and counts the changes.
struct QueueingDelegate : OZAnimMgr::Delegate {
    void OnAnimationChanged(OZAnimation*) override { ++changes; }
    void OnAnimationFinished(OZAnimMgr* manager) override
    {
        if (++finishes % 2 == 0) {
            manager->QueueVariant(variant);
        } else {
            manager->PlayVariant(variant);
        }
    }
    uint32_t variant = OZAnimMgr::kIdle;
    int changes = 0;
    int finishes = 0;
};

void Drive(OZAnimMgr& mgr, const std::vector<uint32_t>& nodes, const std::vector<uint32_t>& variants)
{
    Environment& env = Env();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const uint32_t variant = variants.empty() ? OZAnimMgr::kIdle : variants[i % variants.size()];
        switch (i % 4) {
        case 0:
            mgr.GoToNode(nodes[i], variant);
            break;
        case 1:
            mgr.MoveToNode(nodes[i], OZAnimLayer::Queue, OZAnimMgr::kNone);
            break;
        case 2:
            mgr.PlayVariant(variant);
            break;
        default:
            mgr.QueueVariant(variant);
            mgr.QueueCurrentNode();
            break;
        }
        for (int step = 0; step < 3; ++step) {
            env.Step(step == 0 ? 0.0 : 0.0625 * step);
            mgr.Update();
        }
        mgr.Update(0.5f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    env.Clear();
    OZResetLogOnce();
    const std::vector<std::string> parts = SplitParts(data, size);
    const std::string& tree = parts[0];
    const size_t skip = !tree.empty() && tree[0] == 1 ? 1 : 0;
    ozfuzz::WriteJsonOrBinary(env.mTreeFolder + "Tree", tree.data() + skip, tree.size() - skip, skip == 1);
    std::vector<std::string> animations;
    for (size_t i = 1; i < parts.size(); ++i) {
        const size_t newline = parts[i].find('\n');
        const std::string name = parts[i].substr(0, newline);
        if (!IsSafeName(name)) {
            continue;
        }
        const std::string body = newline == std::string::npos ? std::string() : parts[i].substr(newline + 1);
        ozfuzz::WriteBytes(env.mTreeFolder + name + ".json", body.data(), body.size());
        animations.push_back(name);
    }

    OZAnimCache cache;
    gpAnimCache = &cache;
    {
        OZAnimTree tree("Fuzz/");
        std::vector<uint32_t> nodes;
        std::vector<uint32_t> variants;
        for (const auto& entry : tree.GetNodes()) {
            if (nodes.size() < kMaxNodes) {
                nodes.push_back(entry.first);
            }
            for (uint32_t variant : entry.second->mAnimIds) {
                if (variants.size() < kMaxNodes) {
                    variants.push_back(variant);
                }
            }
        }
        nodes.push_back(0x12345678u); // a node no tree holds
        for (uint32_t from : nodes) {
            for (uint32_t to : nodes) {
                OZArray<uint32_t> path;
                tree.FindPath(from, to, path);
                OZArray<OZAnimation*> transitions;
                tree.GetTransitionAnimations(from, to, transitions);
                for (OZAnimation* transition : transitions) {
                    Play(*transition);
                }
            }
            for (uint32_t variant : variants) {
                if (OZAnimation* animation = tree.GetNodeAnimation(from, variant)) {
                    Play(*animation);
                }
            }
        }

        // Managers from the first two nodes, one of them with a delegate.
        for (size_t start = 0; start < 2 && start < nodes.size(); ++start) {
            OZAnimMgr mgr("Fuzz/", nodes[start]);
            QueueingDelegate delegate;
            if (start == 1) {
                delegate.variant = variants.empty() ? OZAnimMgr::kIdle : variants.back();
                mgr.SetDelegate(&delegate);
            }
            Drive(mgr, nodes, variants);
        }
    }

    // Every animation file, shown by an animated sprite actor.
    for (const std::string& name : animations) {
        OZAnimSpriteActor actor(new OZAnimation("Fuzz/" + name), OZVector2(32, 32));
        for (int frame : {0, 1, 3, -1, 1000}) {
            actor.ApplyFrame(frame);
            OZVertex corners[4];
            actor.GetQuadCorners(corners);
        }
        actor.SetFlipX(true);
        actor.SetFlipY(true);
        for (int step = 0; step < 6; ++step) {
            env.Step(0.0625);
            actor.UpdateAnimation();
        }
        actor.SetFrame(2);
        actor.LoadTexture();
    }
    gpAnimCache = nullptr;
    // Textures made by name wait for the end of an update to be released.
    OZObject::ProcessDeferredReleases();
    return 0;
}
