#pragma once

#include "Code/UI/OZTableView.h"

/// A table whose cells are pages of equal width, laid along the horizontal axis
/// (the owner sets mScrollAxes to Horizontal): after a drag it glides to the
/// nearest page, a flick turns one page, and the page delegate hears when the
/// current page changes and when the motion comes to rest. Pages are centred on
/// the screen. The view does not clip to its frame, and a touch must move 20
/// units before the pages follow it. Main thread only.
class OZPageView : public OZTableView {
public:
    /// The table's delegate with the page reports.
    class Delegate : public OZTableView::Delegate {
    public:
        /// The current page changed (old -1 before the first).
        virtual void PageChanged(int oldPage, int newPage)
        {
            (void)oldPage;
            (void)newPage;
        }
        /// The pages came to rest on `page`.
        virtual void PageSettled(int page) { (void)page; }
    };

    /// Pixels per second a released finger must move for a flick to turn a page (not scaled).
    static constexpr float kFlickSpeed = 100.0f;
    /// Pixels from the target under which the pages are at rest.
    static constexpr float kSettleDistance = 0.2f;
    /// Speed per pixel of distance to the target, per second.
    static constexpr float kGlide = 10.0f;
    /// The drag threshold of page views, units.
    static constexpr float kPageDragThreshold = 20.0f;

    /// A table with a transparent background that does not clip to its frame;
    /// drag threshold 20.
    explicit OZPageView(const OZRect& frame);
    /// The table's copy with the page settings and the same page delegate.
    OZPageView(const OZPageView& other);
    ~OZPageView() override = default;

    /// Only while the page view holds the touch: the scroll view's end, then the
    /// page to glide to (a flick turns one page, else the nearest visible page);
    /// handled.
    bool OnTouchEnded(OZInputEvent* event) override;
    /// The scroll view's attach, a reload, then the initial page at once.
    void OnAttached() override;
    /// The paging rule: the finger's speed while dragged (with the elastic edges),
    /// then a glide to the current page's offset until it is under 0.2 pixels
    /// away, when the pages settle.
    void StepAxis(float& velocity, bool dragging, float movement, float position, float minimum, float maximum,
                  float viewSize, float dt) override;

    /// The current page (clamped to the pages there are; -1 without pages), its
    /// offset as the target, and PageChanged when it changed.
    void SetCurrentPage(int page);
    /// SetCurrentPage; animated, the pages glide there; else the content is there
    /// at once, at rest.
    void ScrollToPage(int page, bool animated);
    /// How much of a page shows, 0 to 1: at rest 1 for the current page and 0 for
    /// the others; while moving, shares of the current page and the neighbour
    /// the content moves towards.
    float GetPageVisibility(OZTableCell* cell);
    /// The cell of the current page, or null when it has none.
    OZTableCell* GetCurrentPageCell() const;
    bool IsSettled() const { return mSettled; }
    int GetCurrentPage() const { return mCurrentPage; }
    float GetTargetOffset() const { return mTargetOffset; }
    /// The content x that centres page `page` on the screen; 0 without pages.
    float GetPageOffset(int page) const;

    /// Not owned; the owner sets the same object as the table's delegate.
    void SetPageDelegate(Delegate* delegate) { mpPageDelegate = delegate; }
    Delegate* GetPageDelegate() const { return mpPageDelegate; }

    /// The page taken on attach.
    int mInitialPage = 0;

protected:
    Delegate* mpPageDelegate = nullptr;
    /// Content x of the current page.
    float mTargetOffset = 0.0f;
    bool mSettled = true;
    int mCurrentPage = -1;
};

template <> struct OZParentClassOf<OZPageView> {
    using Type = OZTableView;
};
