// Dialogs and alerts: the "Dialog" view info's parts, the row of buttons, the
// pressed index through the result callback, the deletion after the dismissal,
// and dialogs whose view info lacks parts.

#include "Code/UI/OZAlertDialog.h"

#include "Code/Core/OZLocalize.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "tests/UI/OZScreenTestSupport.h"

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

/// A dialog that says when it goes.
class NotedAlert : public OZAlertDialog {
public:
    // Keeps a reference to the caller's flag, so that bool must outlive the dialog, which may be
    // deleted as late as the next frame.
    NotedAlert(const OZString& title, const OZString& message, bool& deleted)
        : OZAlertDialog(title, message), mDeleted(deleted)
    {
    }
    ~NotedAlert() override { mDeleted = true; }
    bool& mDeleted;
};

class OZDialogTest : public oztest::ScreenTest {
protected:
    /// Presses a button with a tap at its centre.
    void Press(OZView* button)
    {
        // The frame lies in the parent's coordinates, so just its size is used here: half of it is
        // a point inside the button, which GetScreenOrigin turns into the screen position that Tap
        // needs.
        const OZRect f = button->GetFrame();
        const OZVector2 centre = button->GetScreenOrigin(OZVector2(f.width / 2.0f, f.height / 2.0f));
        Tap(static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
    std::string Text(OZView* label)
    {
        OZString text;
        label->GetStringProperty(OZViewKey::Text(), text);
        return text;
    }
};

TEST_F(OZDialogTest, YesReportsOneAndTheDialogGoesAtTheNextUpdate)
{
    bool deleted = false;
    // Neither a button index nor the -1 of an unknown control, so a callback that never ran can't
    // pass for a result.
    int pressed = -2;
    const void* sender = nullptr;
    // Nothing here deletes the alert: once dismissed it belongs to the scheduler, and the flag is
    // the one thing that may be read after that.
    NotedAlert* alert = new NotedAlert("Reset Game?", "Do you want to reset all settings?", deleted);
    alert->AddButton("No");
    alert->AddButton("Yes");
    alert->SetResultCallback(oztest::Call([&](const OZCallbackData* data) {
        sender = data->mpSender;
        pressed = static_cast<const OZDialogController*>(data->mpSender)->GetPressedButton();
        // The dialog is still on screen while its callback runs.
        EXPECT_TRUE(alert->IsPresented());
    }));
    alert->Show();
    ASSERT_TRUE(alert->IsPresented());
    ASSERT_EQ(alert->GetButtons().Size(), 2u);
    Frames(0.375);
    Press(alert->GetButtons()[1]);
    // "Yes" was added second, hence index 1. No Frame call lies between the press and this check,
    // so the callback has to run within the press itself.
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(sender, alert);
    EXPECT_FALSE(deleted) << "deleted by the scheduler, not during the press";
    // Reading the alert is still allowed here because its deletion waits for the Frame below;
    // after that the pointer dangles.
    EXPECT_FALSE(alert->IsPresented());
    Frame(0.0625);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(ScreenLayer()->GetChildren().IsEmpty()) << "blocker, dim view and dialog are gone";
}

TEST_F(OZDialogTest, ShowYesNoPutsNoFirstAndYesSecond)
{
    int pressed = -2;
    OZAlertDialog* alert =
        OZAlertDialog::ShowYesNo("title", "The message keeps its case", oztest::Call([&](const OZCallbackData* data) {
                                     pressed = static_cast<const OZAlertDialog*>(data->mpSender)->GetPressedButton();
                                 }));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->IsModal());
    EXPECT_TRUE(alert->IsAutoDelete());
    // The title is put into capitals, both in the getter and in its label, while the message is
    // shown as given.
    EXPECT_EQ(alert->GetTitle(), "TITLE");
    EXPECT_EQ(Text(alert->GetTitleLabel()), "TITLE");
    EXPECT_EQ(Text(alert->GetMessageLabel()), "The message keeps its case");
    ASSERT_EQ(alert->GetButtons().Size(), 2u);
    EXPECT_EQ(Text(alert->GetButtons()[0]->GetLabel()), "No");
    EXPECT_EQ(Text(alert->GetButtons()[1]->GetLabel()), "Yes");
    // The first button answers the hardware back key.
    EXPECT_NE(dynamic_cast<OZTextBackButton*>(alert->GetButtons()[0]), nullptr);
    Frames(0.375);
    // The back key stands in for a press of button 0, so the result moves from -2 to 0, the same
    // as choosing "No".
    mpInputMgr->SendBackEvent();
    EXPECT_EQ(pressed, 0);
    Frame(0.0625);
}

// With n buttons each is (1 - 0.02 * (n - 1)) / n of the container wide, and button i starts at i
// * (width + 0.02). For three that gives 0.96 / 3 = 0.32, with starts at 0, 0.34 and 0.68.
TEST_F(OZDialogTest, ButtonsShareTheirContainerWithGapsOfTwoHundredths)
{
    struct Case {
        std::vector<std::string> titles;
        std::vector<float> xs;
        float width;
    };
    const Case cases[] = {
        {{"Ok"}, {0.0f}, 1.0f},
        {{"Ok", "Cancel"}, {0.0f, 0.51f}, 0.49f},
        {{"A", "B", "C"}, {0.0f, 0.34f, 0.68f}, 0.32f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.size());
        OZAlertDialog* alert = new OZAlertDialog("T", "M");
        for (const std::string& title : c.titles) {
            alert->AddButton(title);
        }
        alert->Show();
        ASSERT_EQ(alert->GetButtons().Size(), c.titles.size());
        // Button frames are relative to this container, so its width scales the expected fractions
        // and its own x is left out.
        const OZRect container = alert->GetButtonsView()->GetFrame();
        for (size_t i = 0; i < c.titles.size(); ++i) {
            const OZRect f = alert->GetButtons()[i]->GetFrame();
            // Pixels, rounded.
            EXPECT_NEAR(f.x, c.xs[i] * container.width, 1.0f);
            EXPECT_NEAR(f.width, c.width * container.width, 1.0f);
            EXPECT_NEAR(f.height, container.height, 1.0f);
        }
        // The dialog has to be dismissed and deleted before the next case shows its own.
        alert->Dismiss(nullptr);
        Frame(0.0625);
    }
}

// Show itself supplies the button when none was added. The expected text goes through OZLocalize
// as well, so the check doesn't depend on the language.
TEST_F(OZDialogTest, AnAlertWithoutTitlesGetsOneOk)
{
    OZAlertDialog* alert = new OZAlertDialog("Error", "Undefined app ID");
    alert->Show();
    ASSERT_EQ(alert->GetButtons().Size(), 1u);
    EXPECT_EQ(Text(alert->GetButtons()[0]->GetLabel()), OZLocalize("Ok"));
    Frames(0.375);
    Press(alert->GetButtons()[0]);
    EXPECT_FALSE(alert->IsPresented());
    Frame(0.0625);
}

TEST_F(OZDialogTest, APressFromAnotherControlReportsMinusOne)
{
    // The using declaration makes the handler callable from the test, which can then hand it an
    // event that no tap on the dialog would produce.
    struct Probe : OZDialogController {
        using OZDialogController::OnButtonEvent;
    };
    Probe* dialog = new Probe();
    dialog->Show();
    EXPECT_TRUE(dialog->GetButtons().IsEmpty()) << "no titles, no buttons";
    // This control isn't among the dialog's buttons, so the search for its index finds nothing.
    OZControl stranger(OZRect::Unit);
    OZControlEventData data(&stranger, nullptr);
    dialog->OnButtonEvent(&data);
    EXPECT_EQ(dialog->GetPressedButton(), -1);
    EXPECT_TRUE(dialog->IsPresented()) << "a plain dialog stays unless asked to go";
    dialog->Dismiss(nullptr);
    Frame(0.0625);
}

TEST_F(OZDialogTest, ADialogInfoWithoutButtonsStillGetsItsButtons)
{
    // The capture has to exist before the dialog is built, since the message is logged while the
    // view info is being read.
    oztest::LogCapture log;
    PutFile("Info/Views/Dialog.json", R"({"Dialog": {"Class": "OZView", "Children": [
        {"Key": "Title", "Class": "OZLabel"}, {"Key": "Message", "Class": "OZLabel"}]}})");
    OZAlertDialog* alert = OZAlertDialog::ShowOk("T", "M");
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->GetButtons().Size(), 1u);
    EXPECT_EQ(alert->GetButtonsView(), alert->GetRootView()) << "the buttons went into the root";
    EXPECT_EQ(alert->GetContentView(), nullptr);
    EXPECT_TRUE(log.Contains("no view named \"Buttons\""));
    alert->Dismiss(nullptr);
    Frame(0.0625);
}

// The file is valid JSON but has no "Dialog" entry, so the fallback must supply both labels and a
// place for the buttons by itself.
TEST_F(OZDialogTest, WithoutTheDialogInfoABuiltInDialogIsShown)
{
    oztest::LogCapture log;
    PutFile("Info/Views/Dialog.json", "{}");
    OZAlertDialog* alert = OZAlertDialog::ShowOkCancel("T", "M");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(log.Contains("no view info \"Dialog\""));
    EXPECT_EQ(alert->GetButtons().Size(), 2u);
    EXPECT_NE(alert->GetTitleLabel(), nullptr);
    EXPECT_NE(alert->GetMessageLabel(), nullptr);
    alert->Dismiss(nullptr);
    Frame(0.0625);
}

TEST_F(OZDialogTest, AnAlertWithNowhereToGoIsNotLeft)
{
    // Without the game there is nothing to present the alert in. ShowOk must then return null, and
    // the empty list shows that no alert is left waiting for a dismissal that can't come.
    mpGame.reset();
    EXPECT_EQ(OZAlertDialog::ShowOk("T", "M"), nullptr);
    EXPECT_TRUE(mpScheduler->GetAutoDeleteControllers().IsEmpty());
}

} // namespace
