/*
 * Adds paging on top of the scrolling table. SetCurrentPage sets the current page and its target
 * offset together; OnTouchEnded chooses the page after a drag, and StepAxis supplies the velocity
 * that carries the content to the target. mSettled links them: while it is true StepAxis leaves
 * the content at rest, and a drag or an animated ScrollToPage clears it. Offsets come from the
 * table's cell rectangles, so the table must be loaded before a page can be chosen.
 */
#include "Code/UI/OZPageView.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/UI/OZTableCell.h"

#include <algorithm>
#include <cmath>

namespace {

// Prefers the manager that the event carries and falls back to the global one; the result can
// still be null, so callers must check it.
OZInputMgr* ManagerOf(const OZInputEvent* event)
{
    return event != nullptr && event->mpInputMgr != nullptr ? event->mpInputMgr : gpInputMgr;
}

float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

} // namespace

OZPageView::OZPageView(const OZRect& frame) : OZTableView(frame, false)
{
    SetClipsToFrame(false);
    mDragThreshold = kPageDragThreshold;
}

// The current page, target offset and settled flag are not copied; they start at their defaults
// until the copy is attached.
OZPageView::OZPageView(const OZPageView& other)
    : OZTableView(other), mInitialPage(other.mInitialPage), mpPageDelegate(other.mpPageDelegate)
{
}

float OZPageView::GetPageOffset(int page) const
{
    if (page < 0 || static_cast<size_t>(page) >= mCellRects.Size()) {
        return 0.0f;
    }
    const float width = mCellRects[static_cast<size_t>(page)].width;
    // On a screen 1000 wide with pages of 800, page 0 sits at 100, page 1 at -700 and page 2 at
    // -1500. Multiplying by this page's own width is right only while all pages are equally wide.
    return (GetScreenSize().width - width) * 0.5f - static_cast<float>(page) * width;
}

void OZPageView::SetCurrentPage(int page)
{
    const int count = static_cast<int>(mCellRects.Size());
    // A page the view does not have is the nearest one it has.
    const int chosen = count == 0 ? -1 : std::min(std::max(page, 0), count - 1);
    // The delegate is told before the members change, so GetCurrentPage still returns the old page
    // inside PageChanged.
    if (mpPageDelegate != nullptr && chosen != mCurrentPage) {
        mpPageDelegate->PageChanged(mCurrentPage, chosen);
    }
    mCurrentPage = chosen;
    mTargetOffset = GetPageOffset(chosen);
}

void OZPageView::ScrollToPage(int page, bool animated)
{
    SetCurrentPage(page);
    if (animated) {
        // Clearing the flag is enough to start the glide, because StepAxis does nothing while the
        // pages are settled.
        mSettled = false;
        return;
    }
    SetContentPosition(OZVector2(mTargetOffset, 0.0f));
    mVelocity = OZVector2(0.0f, 0.0f);
}

void OZPageView::OnAttached()
{
    // The scroll view's attach; the reload follows here, not through the table's.
    OZScrollView::OnAttached();
    ReloadData(false);
    // Must follow the reload: without cell rectangles the page count is 0 and the choice would be
    // -1.
    SetCurrentPage(mInitialPage);
    SetContentPosition(OZVector2(mTargetOffset, 0.0f));
    mVelocity = OZVector2(0.0f, 0.0f);
}

bool OZPageView::OnTouchEnded(OZInputEvent* event)
{
    OZInputMgr* manager = ManagerOf(event);
    if (manager == nullptr || manager->GetFirstResponder() != this) {
        return false;
    }
    OZScrollView::OnTouchEnded(event);
    const int count = static_cast<int>(mCellRects.Size());
    const int current = mCurrentPage;
    // Read after the scroll view has handled the release, so this is the velocity it left behind.
    const float v = mVelocity.x;
    int page = current;
    // Offsets fall as the page number rises, so moving right goes back a page. On page 2 a speed
    // of 150 selects page 1 and -150 selects page 3 if there is one; a flick past either end falls
    // through to the nearest-page search.
    if (current > 0 && v > kFlickSpeed) {
        page = current - 1;
    } else if (current + 1 < count && v < -kFlickSpeed) {
        page = current + 1;
    } else if (count > 0) {
        // The visible page whose offset is nearest the content's x (the first of
        // equals); with none in view, the nearest of all.
        const OZVector2 p = GetContentPosition();
        const OZRect visible = GetVisibleArea();
        int nearest = -1;
        int nearestOfAll = 0;
        float best = 0.0f;
        float bestOfAll = 0.0f;
        for (int i = 0; i < count; ++i) {
            const float distance = std::fabs(GetPageOffset(i) - p.x);
            if (i == 0 || distance < bestOfAll) {
                bestOfAll = distance;
                nearestOfAll = i;
            }
            if (RectsMeet(mCellRects[static_cast<size_t>(i)], visible) && (nearest == -1 || distance < best)) {
                best = distance;
                nearest = i;
            }
        }
        page = nearest != -1 ? nearest : nearestOfAll;
    }
    // The glide needs no start here, since dragging has already cleared mSettled in StepAxis.
    SetCurrentPage(page);
    return true;
}

void OZPageView::StepAxis(float& velocity, bool dragging, float movement, float position, float minimum, float maximum,
                          float viewSize, float dt)
{
    if (dragging) {
        mSettled = false;
        // Divides by the frame time, so dt must not be zero.
        velocity = movement / dt;
        ResistPastEdges(velocity, position, minimum, maximum, viewSize);
        return;
    }
    if (mSettled) {
        return;
    }
    const float distance = std::fabs(position - mTargetOffset);
    // The glide slows as it nears the target, 500 pixels per second at 50 pixels and 50 at 5, so
    // it needs a cut-off to end. The content is not snapped and may rest up to 0.2 pixels off.
    if (distance < kSettleDistance) {
        // Set before the delegate is called, so PageSettled may start another animated scroll
        // without having its flag overwritten.
        mSettled = true;
        velocity = 0.0f;
        if (mpPageDelegate != nullptr) {
            mpPageDelegate->PageSettled(mCurrentPage);
        }
        return;
    }
    // An exponential approach: the speed falls with the distance.
    velocity = mTargetOffset > position ? kGlide * distance : -kGlide * distance;
}

float OZPageView::GetPageVisibility(OZTableCell* cell)
{
    if (cell == nullptr) {
        return 0.0f;
    }
    // Until a page has been chosen, the initial page stands in for the current one.
    const int current = mCurrentPage == -1 ? mInitialPage : mCurrentPage;
    const int index = cell->GetIndex();
    if (mSettled) {
        return index == current ? 1.0f : 0.0f;
    }
    const float x = GetContentPosition().x;
    const float target = GetPageOffset(current);
    if (index == current) {
        const float width = cell->GetFrame().width;
        return width > 0.0f ? Clamp01(1.0f - std::fabs(target - x) / width) : 0.0f;
    }
    int neighbour = -1;
    // Content left of the target uncovers the next page. With offsets 100 and -700, pages 800 wide
    // and the content at -100, the current page shows 1 - 200/800 = 0.75 and the next 1 - 600/800
    // = 0.25.
    if (target > x) {
        neighbour = current + 1;
    } else if (target < x) {
        neighbour = current - 1;
    }
    if (neighbour < 0 || index != neighbour || static_cast<size_t>(neighbour) >= mCellRects.Size()) {
        return 0.0f;
    }
    const float next = GetPageOffset(neighbour);
    const float span = std::fabs(target - next);
    return span > 0.0f ? Clamp01(1.0f - std::fabs(next - x) / span) : 0.0f;
}

OZTableCell* OZPageView::GetCurrentPageCell() const
{
    // Checked against the cells rather than the rectangles that SetCurrentPage clamps to, because
    // the cells are what is indexed here.
    if (mCurrentPage < 0 || static_cast<size_t>(mCurrentPage) >= mCells.Size()) {
        return nullptr;
    }
    return mCells[static_cast<size_t>(mCurrentPage)];
}
