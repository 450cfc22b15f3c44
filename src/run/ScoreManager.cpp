/*
 * Keeps the run's score and placement counts behind one shared instance and mirrors the numbers
 * onto the HUD texts, when those exist. OnFirstFrame looks the texts up and zeroes the run;
 * UpdateScore then raises the score but leaves the best alone, which KeepNewBest lifts when asked.
 */
#include "run/ScoreManager.h"

#include "platform/core/Engine.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"
#include "rules/GameNames.h"

namespace zintor {

void ScoreManager::OnCreate() {
    // The keeper registered first stays; a later copy destroys its whole object and leaves
    // instance as it is.
    if (instance) {
        GetEngine().Destroy(&GetObject());
        return;
    }
    instance = this;
}

void ScoreManager::OnFirstFrame() {
    Engine& engine = GetEngine();
    if (SceneObject* o = engine.FindObject(GameNames::kScoreText)) {
        scoreText = o->GetComponent<Text>();
    }
    if (SceneObject* o = engine.FindObject(GameNames::kHighScoreText)) {
        highScoreText = o->GetComponent<Text>();
    }
    score = 0;
    goodPlacement = 0;
    perfectPlacement = 0;
    perfectStreak = 0;
    if (auto* services = engine.GetSystem<GameServices>()) {
        highScore = services->ReadCloudHighScore();
    }
    if (highScoreText) {
        highScoreText->SetText(std::to_string(highScore));
    }
}

void ScoreManager::UpdateScore(int scoreUpdate, int goodUpdate, int perfectUpdate) {
    score += scoreUpdate;
    if (scoreText) {
        scoreText->SetText(std::to_string(score));
    }
    goodPlacement += goodUpdate;
    perfectPlacement += perfectUpdate;
}

void ScoreManager::KeepNewBest() {
    // A tie changes nothing: with a best of 40, a score of 40 returns here and 41 becomes the new
    // best.
    if (score <= highScore) {
        return;
    }
    highScore = score;
    if (highScoreText) {
        highScoreText->SetText(std::to_string(highScore));
    }
}

} // namespace zintor
