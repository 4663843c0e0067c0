#pragma once

/// The one request the player profile makes of the game service: forget the
/// player's achievements (a reset of the game). The game service implements it
/// and the game object sets `gpAchievementService`; without one the request is
/// dropped.
class OZIAchievementService {
public:
    virtual ~OZIAchievementService() = default;
    /// Asks the service to reset the signed-in player's achievements.
    virtual void ResetAchievements() = 0;
};

/// The process-wide game service seen by the profile; not owned, null when none.
extern OZIAchievementService* gpAchievementService;
