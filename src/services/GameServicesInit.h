#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class SceneObject;

/// Starts the platform's game services with the menu and keeps its three buttons in step with the
/// signed-in state: sign in while nobody is, sign out and leaderboards while a player is.
class GameServicesInit : public Component {
public:
    Ref<SceneObject> signInButton;
    Ref<SceneObject> signOutButton;
    Ref<SceneObject> leaderboardsButton;

    void ServicesInitComplete();
    void SignInCallback(bool success);
    void SignInPressed();
    void SignOutPressed();
    void LeaderboardsPressed();

protected:
    void OnCreate() override;

private:
    void InitialiseServices();
    void GoogleLoggedIn();
    void GoogleLoggedOut();
    void AppleLoggedIn();
    void AppleLoggedOut();
};

} // namespace zintor
