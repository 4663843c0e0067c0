/*
 * Prepares the draw states of UI quads and gives them their sort order, debug text and batch hash.
 * Both init methods hand the local depth to the base class as a float and end in FinishInit, which
 * settles the owner view. SortsBefore, Describe and ComputeHash then read that owner together with
 * the depth, so an init call has to come first.
 */
#include "Code/UI/OZUIDrawState.h"

#include "Code/Core/OZTransform.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZView.h"

#include <cstdint>
#include <cstdio>

namespace {

// The widening to long long fits the %lld of the format strings whatever the pointer size. A null
// pointer gives 0.
long long Identity(const void* object)
{
    return static_cast<long long>(reinterpret_cast<intptr_t>(object));
}

} // namespace

void OZUIDrawState::Cleanup()
{
    OZDrawState::Cleanup();
    mpOwnerView = nullptr;
}

OZView* OZUIDrawState::FindOwnerView(OZView* view)
{
    // The walk starts at the view itself, so a marked view wins over its ancestors. A null view
    // skips the loop and null is returned, which sorts as draw order index 0.
    for (OZView* candidate = view; candidate != nullptr; candidate = candidate->GetParent()) {
        if (candidate->IsDrawOwner()) {
            return candidate;
        }
    }
    return view;
}

void OZUIDrawState::InitForView(OZView* view, int localDepth, OZTexture* texture, OZTransform* transform)
{
    // Forced transparent: a UI state is never opaque, so every UI batch is sorted.
    InitWithTexture(texture, transform, true, static_cast<float>(localDepth));
    FinishInit(view);
}

void OZUIDrawState::InitForViewWithMaterial(OZMaterial* material, OZView* view, int localDepth, OZTransform* transform)
{
    InitWithMaterial(material, transform, true, static_cast<float>(localDepth));
    FinishInit(view);
}

void OZUIDrawState::FinishInit(OZView* view)
{
    AddLayerKey(OZDrawObject::DefaultLayer());
    mpOwnerView = FindOwnerView(view);
    // Reset after the owner is set, because ComputeHash mixes the owner view into the hash.
    ResetHash();
}

bool OZUIDrawState::SortsBefore(const OZUIDrawState& other) const
{
    if (mpOwnerView != other.mpOwnerView) {
        const int mine = mpOwnerView != nullptr ? mpOwnerView->GetDrawOrderIndex() : 0;
        const int theirs = other.mpOwnerView != nullptr ? other.mpOwnerView->GetDrawOrderIndex() : 0;
        return mine < theirs;
    }
    return GetDepth() < other.GetDepth();
}

OZString OZUIDrawState::Describe() const
{
    const OZTexture* texture = GetMaterial() != nullptr ? GetMaterial()->GetTexture(0) : nullptr;
    OZString description;
    description.Format("Tex:(%s - %d), LocalDepth:(%d), ViewDepth:(%d), Transform:(%lld), OwnerView:(%lld)",
                       texture != nullptr ? texture->GetName().c_str() : "",
                       texture != nullptr ? static_cast<int>(texture->GetHandle()) : 0, static_cast<int>(GetDepth()),
                       mpOwnerView != nullptr ? mpOwnerView->GetDrawOrderIndex() : 0, Identity(GetTransform()),
                       Identity(mpOwnerView));
    return description;
}

void OZUIDrawState::ComputeHash()
{
    const OZTexture* texture = GetMaterial() != nullptr ? GetMaterial()->GetTexture(0) : nullptr;
    // A buffer per call: the text is short and this keeps hashing reentrant.
    char text[128];
    const int length = snprintf(text, sizeof(text), "%d%d%lld%lld", static_cast<int>(GetDepth()),
                                texture != nullptr ? static_cast<int>(texture->GetHandle()) : 0,
                                Identity(GetTransform()), Identity(mpOwnerView));
    // snprintf returns the length the full text needs, or a negative value on failure. A length of
    // 200 is cut to 127, the characters that fit before the terminator; a failure hashes no bytes.
    const size_t bytes = length < 0 ? 0 : (static_cast<size_t>(length) < sizeof(text) ? length : sizeof(text) - 1);
    uint32_t hash = OZHashBytes(text, bytes);
    // 0 means "not computed": a text hashing to 0 would be computed on every use.
    SetHash(hash != 0 ? hash : 1u);
}
