#pragma once

#include "platform/services/GameServices.h"

#include <string>
#include <vector>

namespace zintor {

/// Stands in for the platform's game services in tests: availability, the outcome of the next sign-ins
/// and what the initialisation ends in are set by the test; every call is kept in `calls`, in order.
/// Answers (the initialised event, sign-in completions) come in the frame after the call, as a real
/// service's would.
class ScriptedGameServices : public GameServices {
public:
    bool available = true;
    /// Whether a sign-in (and an automatic one at initialisation) succeeds.
    bool signInSucceeds = true;
    std::vector<std::string> calls;
    std::vector<std::string> shownLeaderboards;

    bool IsAvailable() const override { return available; }
    void Initialise(const InitOptions& options) override {
        calls.push_back(std::string("Initialise") + (options.autoSignIn ? " auto" : ""));
        initialisePending = true;
        autoSignIn = options.autoSignIn;
    }
    bool IsSignedIn() const override { return signedIn; }
    void SignOut() override {
        calls.push_back("SignOut");
        signedIn = false;
    }
    void ShowLeaderboards(const std::string& id) override {
        calls.push_back("ShowLeaderboards");
        shownLeaderboards.push_back(id);
    }
    void SubmitScore(const std::string&, int64_t) override { calls.push_back("SubmitScore"); }
    int ReadCloudHighScore() const override { return cloudHighScore; }
    void WriteCloudHighScore(int value) override { cloudHighScore = value; }
    void SaveCloudData() override { calls.push_back("SaveCloudData"); }

    void BeginFrame(Engine&) override {
        std::vector<Pending> answered;
        answered.swap(pendingSignIns);
        for (const Pending& p : answered) {
            signedIn = signInSucceeds;
            if (Component* owner = p.owner.Get()) {
                (owner->*p.onDone)(signInSucceeds);
            }
        }
        if (initialisePending) {
            initialisePending = false;
            signedIn = signedIn || (autoSignIn && signInSucceeds);
            RaiseInitialised();
        }
    }

protected:
    void RequestSignIn(bool autoCloudLoad, Ref<Component> owner, void (Component::*onDone)(bool)) override {
        calls.push_back(std::string("SignIn") + (autoCloudLoad ? " cloudLoad" : ""));
        pendingSignIns.push_back({std::move(owner), onDone});
    }

private:
    struct Pending {
        Ref<Component> owner;
        void (Component::*onDone)(bool);
    };
    std::vector<Pending> pendingSignIns;
    bool initialisePending = false;
    bool autoSignIn = false;
    bool signedIn = false;
    int cloudHighScore = 0;
};

} // namespace zintor
