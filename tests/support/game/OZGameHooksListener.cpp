#include "Game/Registration/OZGameHooks.h"

#include <gtest/gtest.h>

// The game's test programs play actors without a game: every test starts with
// the actors' hooks installed, as the game installs them at its start, and
// ends with them removed, as the game removes them at its end. A test that
// starts a game of its own gets the game's install and removal inside.

namespace {

class GameHooksListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& /*info*/) override { OZInstallGameHooks(OZGameHookSet::Actors); }
    void OnTestEnd(const ::testing::TestInfo& /*info*/) override { OZRemoveGameHooks(); }
};

// gtest takes ownership of the listener.
[[maybe_unused]] const bool gListening =
    (::testing::UnitTest::GetInstance()->listeners().Append(new GameHooksListener()), true);

} // namespace
