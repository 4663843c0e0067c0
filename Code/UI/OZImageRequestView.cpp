/*
 * Loads an image in the background while the view is attached and hands the finished texture to a
 * child image view. Attaching or renaming queues a job on the worker thread, and mpRequest marks
 * it as the one awaited. Completion, detaching, renaming and destruction all clear that mark, so
 * at most one job is awaited at a time.
 */
#include "Code/UI/OZImageRequestView.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZWorkerThread.h"
#include "Code/Render/OZTextureRequest.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZViewInfo.h"

namespace {

const OZString kImage("Image");

} // namespace

OZImageRequestView::OZImageRequestView() : OZImageRequestView(OZRect::Unit, OZString::Empty()) {}

OZImageRequestView::OZImageRequestView(const OZRect& frame, const OZString& imageName)
    : OZView(frame), mImageName(imageName), mpImageView(new OZImageView(OZRect::Unit, nullptr))
{
    AddChild(mpImageView);
}

OZImageRequestView::OZImageRequestView(const OZImageRequestView& other)
    : OZView(other), mImageName(other.mImageName), mpImageView(new OZImageView(*other.mpImageView))
{
    AddChild(mpImageView);
}

OZImageRequestView::~OZImageRequestView()
{
    // The job's callback is bound to this view, so it must be cancelled before the view is gone.
    CancelRequest();
}

void OZImageRequestView::ApplyInfo(OZViewInfo* info)
{
    OZView::ApplyInfo(info);
    if (info == nullptr) {
        return;
    }
    // Only the name is stored here; the request is made on attaching.
    info->GetValue(mImageName, kImage);
    // The child gets the other keys without its full ApplyInfo, which would load the image by name
    // at once, past the worker.
    mpImageView->ApplyImageKeys(info);
}

void OZImageRequestView::SetContentMode(int mode)
{
    mpImageView->SetContentMode(mode);
}

void OZImageRequestView::OnAttached()
{
    // A finished job leaves mpRequest null, so attaching again asks for the image again.
    if (mpRequest == nullptr && !mImageName.empty()) {
        Request();
    }
}

void OZImageRequestView::OnDetached()
{
    CancelRequest();
}

// Call it only with no job pending: mpRequest is overwritten, and an earlier job could then no
// longer be cancelled.
void OZImageRequestView::Request()
{
    // mpRequest stays null here, so a later attach can try again; the error is logged once.
    if (gpWorkerThread == nullptr) {
        OZLogOnce(OZLogLevel::Error, "ImageRequest:worker", "No worker thread decodes images; %s is not shown",
                  mImageName.c_str());
        return;
    }
    mpRequest = new OZTexturePixelDataLoadRequest(mImageName, OZMakeCallback(this, &OZImageRequestView::OnImageLoaded));
    gpWorkerThread->AddJob(mpRequest);
}

void OZImageRequestView::CancelRequest()
{
    if (mpRequest != nullptr) {
        // The worker owns the job: marked, it is never completed, so its
        // callback never reaches this view. At shutdown the worker goes first
        // and deletes its queued jobs with it: nothing is left to mark.
        if (gpWorkerThread != nullptr) {
            mpRequest->Cancel();
        }
        mpRequest = nullptr;
    }
}

void OZImageRequestView::OnImageLoaded(const OZCallbackData* data)
{
    // Only the awaited job may deliver; a result from another sender is dropped.
    if (data == nullptr || data->mpSender == nullptr || data->mpSender != mpRequest) {
        return;
    }
    OZTexturePixelDataLoadRequest* job = mpRequest;
    // Cleared before the texture is handed over, so the view no longer counts as pending. A null
    // texture simply empties the child.
    mpRequest = nullptr;
    mpImageView->SetImage(job->GetTexture());
}

void OZImageRequestView::SetImageName(const OZString& name)
{
    mImageName = name;
    // The old image goes at once instead of staying until the new one is decoded. The cancel must
    // come before Request, which replaces mpRequest.
    mpImageView->SetImage(nullptr);
    CancelRequest();
    if (mAttached && !mImageName.empty()) {
        Request();
    }
}

void OZImageRequestView::SetColor(const OZColor& color)
{
    mpImageView->SetColor(color);
}
