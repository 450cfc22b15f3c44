/*
 * Keeps a sign-in, a sign-out and a leaderboards button in line with GameServices. If the service
 * is available at creation, this subscribes to its initialised event and starts it. That event,
 * the answer to a sign-in and a sign-out all end in GoogleLoggedIn or GoogleLoggedOut, which set
 * the three buttons. The signed-in state is not stored here: handlers that need the service look
 * it up again and do nothing when the engine has none.
 */
#include "services/GameServicesInit.h"

#include "platform/core/Engine.h"
#include "platform/services/GameServices.h"

namespace zintor {

namespace {
GameServices* Services(const Component& c) {
    return c.GetEngine().GetSystem<GameServices>();
}
void SetActive(const Ref<SceneObject>& object, bool active) {
    // A button that is not set, or no longer exists, is skipped.
    if (SceneObject* o = object.Get()) {
        o->SetActive(active);
    }
}
} // namespace

void GameServicesInit::OnCreate() {
    GameServices* services = Services(*this);
    if (!services || !services->IsAvailable()) {
        return; // the buttons keep the state the scene gives them
    }
    InitialiseServices();
}

void GameServicesInit::InitialiseServices() {
    if (GameServices* services = Services(*this)) {
        // Subscribed before Initialise, so a completion reported during that call is not missed.
        services->SubscribeInitialised(this, &GameServicesInit::ServicesInitComplete);
        services->Initialise({true, true, true});
    }
}

void GameServicesInit::ServicesInitComplete() {
    GameServices* services = Services(*this);
    if (!services) {
        return;
    }
    // One completion is enough, so the handler takes itself off before it sets the buttons.
    services->UnsubscribeInitialised(this, &GameServicesInit::ServicesInitComplete);
    services->IsSignedIn() ? GoogleLoggedIn() : GoogleLoggedOut();
}

void GameServicesInit::SignInCallback(bool success) {
    success ? GoogleLoggedIn() : GoogleLoggedOut();
}

void GameServicesInit::SignInPressed() {
    GameServices* services = Services(*this);
    if (!services) {
        return;
    }
    if (services->IsAvailable()) {
        services->SignIn(true, this, &GameServicesInit::SignInCallback);
    } else {
        // The service was not available, so this press starts it, and ServicesInitComplete sets
        // the buttons later.
        InitialiseServices();
    }
}

void GameServicesInit::SignOutPressed() {
    GameServices* services = Services(*this);
    if (!services) {
        return;
    }
    services->SignOut();
    // The state is read back, not assumed: while the service still reports a player, the sign-out
    // button stays.
    services->IsSignedIn() ? GoogleLoggedIn() : GoogleLoggedOut();
}

void GameServicesInit::LeaderboardsPressed() {
    GameServices* services = Services(*this);
    if (!services) {
        return;
    }
    if (services->IsSignedIn()) {
        services->ShowLeaderboards("");
    } else {
        // The screen is not opened after this sign-in: the buttons follow its result.
        services->SignIn(false, this, &GameServicesInit::SignInCallback);
    }
}

void GameServicesInit::GoogleLoggedIn() {
    SetActive(signInButton, false);
    SetActive(signOutButton, true);
    SetActive(leaderboardsButton, true);
}

void GameServicesInit::GoogleLoggedOut() {
    SetActive(signInButton, true);
    SetActive(signOutButton, false);
    SetActive(leaderboardsButton, false);
}

void GameServicesInit::AppleLoggedIn() {
    SetActive(leaderboardsButton, true);
}

void GameServicesInit::AppleLoggedOut() {
    SetActive(leaderboardsButton, false);
}

} // namespace zintor
