/*
 * Checks how OZTextInputBridge passes keyboard input to the one listener whose entry is open, and
 * that each entry ends exactly once. Listeners and the keyboard hook write into logs, whose
 * contents prove the order of calls and that input without an open entry is lost.
 */
#include "Code/Input/OZTextInputListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

/// A text field that logs what the bridge hands it.
class FieldLog : public OZTextInputListener {
public:
    explicit FieldLog(Log& log) : mLog(log) {}
    void InsertText(const OZString& text) override { mLog.push_back("insert " + text); }
    void DeleteBackward() override { mLog.push_back("delete"); }
    void EndEditing() override { mLog.push_back("end"); }
    void ReturnPressed() override { mLog.push_back("return"); }
    Log& mLog;
};

} // namespace

TEST(OZTextInputBridgeTest, TextGoesToTheListenerUntilTheEntryEnds)
{
    Log log;
    Log keyboard;
    FieldLog field(log);
    OZTextInputBridge bridge;
    bridge.SetKeyboardHook([&](bool shown) { keyboard.push_back(shown ? "shown" : "hidden"); });
    bridge.InsertText("lost"); // nothing open
    bridge.BeginTextEntry(&field, 2);
    EXPECT_TRUE(bridge.IsActive());
    bridge.InsertText("ab");
    bridge.DeleteBackward();
    // A newline is not inserted as text: it becomes ReturnPressed(), and the entry ends after it.
    bridge.InsertText("\n");
    EXPECT_FALSE(bridge.IsActive());
    bridge.InsertText("late");
    EXPECT_EQ(log, (Log{"insert ab", "delete", "return", "end"}));
    EXPECT_EQ(keyboard, (Log{"shown", "hidden"}));

    // A new entry ends the open one first; the bridge's end ends the last.
    FieldLog other(log);
    log.clear();
    {
        // Both fields share the log, so the two lines are the end of `field` when `other` begins
        // and the end of `other` when the bridge is destroyed.
        OZTextInputBridge scoped;
        scoped.BeginTextEntry(&field, 0);
        scoped.BeginTextEntry(&other, 0);
        EXPECT_EQ(scoped.GetListener(), &other);
    }
    EXPECT_EQ(log, (Log{"end", "end"}));
}

TEST(OZTextInputBridgeTest, EntryEndsOnceWhateverTheListenerDoes)
{
    Log log;
    struct Reopening : FieldLog {
        using FieldLog::FieldLog;
        void ReturnPressed() override
        {
            FieldLog::ReturnPressed();
            // Without a next field, Return just logs and the entry ends as usual.
            if (mpNext != nullptr) {
                mpBridge->BeginTextEntry(mpNext, 0);
            }
        }
        OZTextInputBridge* mpBridge = nullptr;
        OZTextInputListener* mpNext = nullptr;
    };
    OZTextInputBridge bridge;
    Reopening first(log);
    FieldLog second(log);
    first.mpBridge = &bridge;
    first.mpNext = &second;
    bridge.BeginTextEntry(&first, 1);
    EXPECT_EQ(bridge.GetReturnKeyType(), OZTextInputBridge::SearchReturnKey);
    // Return opens the next field from inside the call: the first ends once, the
    // second stays open.
    bridge.InsertText("\n");
    EXPECT_EQ(log, (Log{"return", "end"}));
    EXPECT_EQ(bridge.GetListener(), &second);
    // The first call ends the second field's entry. The repeated call and the delete find nothing
    // open, so just one more "end" is logged.
    bridge.KeyboardWillHide();
    bridge.KeyboardWillHide();
    bridge.DeleteBackward();
    EXPECT_EQ(log, (Log{"return", "end", "end"}));
    EXPECT_TRUE(bridge.CanBecomeFirstResponder());
    EXPECT_FALSE(bridge.HasText());
}
