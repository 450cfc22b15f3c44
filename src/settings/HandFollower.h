#pragma once

namespace zintor {

/// What follows the player's hand on screen (the run controller's removal button): when the hand changes,
/// SettingsManager::UpdateHandMode asks the active one to place itself again.
class HandFollower {
public:
    virtual void FollowHand() = 0;

protected:
    HandFollower() = default;
    HandFollower(const HandFollower&) = default;
    HandFollower& operator=(const HandFollower&) = default;
    ~HandFollower() = default;
};

} // namespace zintor
