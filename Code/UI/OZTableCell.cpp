/*
 * Connects a cell's button to the table that placed the cell. SetButton registers two callbacks on
 * the button: a touch-down on a selected cell arms the table's reorder press, which the table's
 * next touch move can turn into a reorder, and a click reaches the table's delegate as
 * CellSelected and disarms the press. The table fills in the indexes and its own pointer when it
 * places the cell.
 */
#include "Code/UI/OZTableCell.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZCallbackTable.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZTableView.h"

OZTableCell::OZTableCell(const OZString& reuseIdentifier) : OZView(OZRect::Unit), mReuseIdentifier(reuseIdentifier) {}

OZTableCell::OZTableCell(const OZTableCell& other) : OZView(other), mReuseIdentifier(other.mReuseIdentifier) {}

OZTableCell::~OZTableCell()
{
    // The callbacks have this cell as their target, so a button that outlives it must not keep
    // them.
    if (mpButton != nullptr) {
        mpButton->GetEventCallbacks()->RemoveCallbacks(this, OZControlEvent::TouchDown);
        mpButton->GetEventCallbacks()->RemoveCallbacks(this, OZControlEvent::TouchUpInside);
    }
}

void OZTableCell::OnAttached()
{
    CellAttached();
}

void OZTableCell::OnDetached()
{
    mRow = -1;
    mColumn = -1;
    mIndex = -1;
}

OZView* OZTableCell::CreateDragView()
{
    OZView* view = new OZView(GetFrame());
    // The frame is in pixels already.
    view->SetRelativeLayout(false);
    view->SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 0, 0, 255));
    view->SetAlpha(0.5f);
    return view;
}

bool OZTableCell::IsSelected()
{
    return mpButton != nullptr && mpButton->GetState() == OZControl::Selected;
}

void OZTableCell::SetContentView(OZView* view)
{
    if (view == mpContentView) {
        return;
    }
    if (mpContentView != nullptr) {
        OZView* old = mpContentView;
        // Cleared before the deletion, so that GetContentView does not return the old view while
        // its tree is torn down.
        mpContentView = nullptr;
        OZView::DeleteTree(old);
    }
    mpContentView = view;
    if (view != nullptr) {
        AddChild(view);
    }
}

void OZTableCell::SetButton(OZButtonControl* button)
{
    if (button == mpButton) {
        return;
    }
    // The old button only loses the callbacks; it is neither deleted nor taken out of the tree
    // here.
    if (mpButton != nullptr) {
        mpButton->GetEventCallbacks()->RemoveCallbacks(this, OZControlEvent::TouchDown);
        mpButton->GetEventCallbacks()->RemoveCallbacks(this, OZControlEvent::TouchUpInside);
    }
    mpButton = button;
    if (button == nullptr) {
        return;
    }
    button->AddEventCallback(new OZTypedCallback<OZTableCell>(this, &OZTableCell::OnButtonDown),
                             OZControlEvent::TouchDown);
    button->AddEventCallback(new OZTypedCallback<OZTableCell>(this, &OZTableCell::OnButtonClicked),
                             OZControlEvent::TouchUpInside);
    if (button->GetParent() == nullptr) {
        AddChild(button);
    }
}

void OZTableCell::OnButtonDown(const OZCallbackData* data)
{
    OZTableView* table = mpTableView;
    if (table == nullptr) {
        return;
    }
    // Pressing an unselected cell arms nothing, so a following move is left to the scroll view.
    if (IsSelected()) {
        const OZInputEvent* event = static_cast<const OZControlEventData*>(data)->mpEvent;
        table->mReorderPress = OZTableView::kPressHeld;
        table->mPressPoint = event != nullptr && event->mType != OZInputEvent::None
                                 ? OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY))
                                 : OZVector2(0.0f, 0.0f);
    }
    table->SetVelocity(OZVector2(0.0f, 0.0f));
}

void OZTableCell::OnButtonClicked(const OZCallbackData* data)
{
    OZTableView* table = mpTableView;
    if (table == nullptr) {
        return;
    }
    if (table->mpDelegate != nullptr) {
        // While the flag is set, ReloadData only marks the reload as pending, so a delegate that
        // reloads here does not recycle or delete this cell in the middle of its own click.
        table->mInDelegateCallback = true;
        table->mpDelegate->CellSelected(this, static_cast<const OZControlEventData*>(data)->mpEvent);
        table->mInDelegateCallback = false;
    }
    table->mReorderPress = OZTableView::kNoPress;
}
