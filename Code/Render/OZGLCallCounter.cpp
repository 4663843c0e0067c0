/*
 * Counts GL calls per entry point and, with OZ_DEBUG, reads and logs GL errors after each one. The
 * OZ_GL macros run OZGLAfterCall once the call has returned; it adds to the counter table that the
 * other methods read or reset. Counters and names are indexed by the OZGLCall value and come from
 * one list, so they stay in step.
 */
#include "Code/Render/OZGLCallCounter.h"

#include "Code/Core/OZLog.h"
#include "Code/Render/OZGLCalls.h"

#include <atomic>

namespace {

constexpr int kCallCount = static_cast<int>(OZGLCall::Count);

std::atomic<unsigned> sCounts[kCallCount];

const char* const sNames[kCallCount] = {
#define OZ_GL_CALL_NAME(name) "gl" #name,
    OZ_GL_CALL_LIST(OZ_GL_CALL_NAME)
#undef OZ_GL_CALL_NAME
};

} // namespace

unsigned OZGLCallCounter::Get(OZGLCall call)
{
    int index = static_cast<int>(call);
    return index >= 0 && index < kCallCount ? sCounts[index].load(std::memory_order_relaxed) : 0;
}

unsigned OZGLCallCounter::GetTotal()
{
    unsigned total = 0;
    // Counters are read one by one, so calls on other threads meanwhile may be partly included.
    for (const auto& count : sCounts) {
        total += count.load(std::memory_order_relaxed);
    }
    return total;
}

void OZGLCallCounter::Reset()
{
    for (auto& count : sCounts) {
        count.store(0, std::memory_order_relaxed);
    }
}

void OZGLCallCounter::Note(OZGLCall call)
{
    int index = static_cast<int>(call);
    if (index >= 0 && index < kCallCount) {
        sCounts[index].fetch_add(1, std::memory_order_relaxed);
    }
}

const char* OZGLCallCounter::GetName(OZGLCall call)
{
    int index = static_cast<int>(call);
    return index >= 0 && index < kCallCount ? sNames[index] : "gl?";
}

void OZGLAfterCall(OZGLCall call)
{
    OZGLCallCounter::Note(call);
#ifdef OZ_DEBUG
    // A lost context can keep reporting errors; a few lines say enough.
    for (int i = 0; i < 4; ++i) {
        // Called directly, because going through OZ_GL_RESULT would re-enter this function.
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        OZLogError("GL error 0x%04x after %s", static_cast<unsigned>(error), OZGLCallCounter::GetName(call));
    }
#endif
}
