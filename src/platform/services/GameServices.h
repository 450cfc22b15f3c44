#pragma once

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zintor {

/// The platform's game services: sign-in, one cloud-saved integer ("highScore") and one leaderboard.
/// Events and completion handlers run on the main thread, in a later frame than the call that caused
/// them (as a real service answers), and only while their component exists.
class GameServices : public EngineSystem {
public:
    struct InitOptions {
        bool cloudSave = true;
        bool autoSignIn = true;
        bool autoCloudLoad = true;
    };

    /// The services can be used on this device.
    virtual bool IsAvailable() const = 0;
    /// Starts the services; the initialised event follows once they are up, signed in or not.
    virtual void Initialise(const InitOptions& options) = 0;
    virtual bool IsSignedIn() const = 0;
    /// Signs in; onDone (on owner) receives true when a player is signed in afterwards.
    template <class T> void SignIn(bool autoCloudLoad, T* owner, void (T::*onDone)(bool)) {
        RequestSignIn(autoCloudLoad, Ref<Component>(owner), static_cast<void (Component::*)(bool)>(onDone));
    }
    virtual void SignOut() = 0;
    /// Opens the leaderboard screen; an empty identifier means all of the game's leaderboards.
    virtual void ShowLeaderboards(const std::string& leaderboardId) = 0;
    /// Submits a score; the result is not reported.
    virtual void SubmitScore(const std::string& leaderboardId, int64_t score) = 0;
    /// The cloud-saved high score, 0 when it was never set.
    virtual int ReadCloudHighScore() const = 0;
    /// The cloud-saved high score takes this value at once.
    virtual void WriteCloudHighScore(int value) = 0;
    /// Sends the cloud-saved values; where a stored value is higher, it stays.
    virtual void SaveCloudData() = 0;

    /// The initialised event. Subscribing twice is one subscription.
    template <class T> void SubscribeInitialised(T* owner, void (T::*handler)()) {
        auto h = static_cast<void (Component::*)()>(handler);
        for (const auto& s : initialisedHandlers) {
            if (s.owner == owner && s.handler == h) {
                return;
            }
        }
        initialisedHandlers.push_back({Ref<Component>(owner), h});
    }
    template <class T> void UnsubscribeInitialised(T* owner, void (T::*handler)()) {
        auto h = static_cast<void (Component::*)()>(handler);
        std::erase_if(initialisedHandlers, [&](const auto& s) { return s.owner == owner && s.handler == h; });
    }

protected:
    virtual void RequestSignIn(bool autoCloudLoad, Ref<Component> owner, void (Component::*onDone)(bool)) = 0;
    /// Runs every subscribed initialised handler (each may unsubscribe itself).
    void RaiseInitialised();

private:
    struct Subscription {
        Ref<Component> owner;
        void (Component::*handler)();
    };
    std::vector<Subscription> initialisedHandlers;
};

} // namespace zintor
