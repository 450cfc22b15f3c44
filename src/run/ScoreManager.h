#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zintor {

class Text;

/// The run's score keeper: the score, the best score (as it stood when the game scene started, raised by
/// a new best that the run set before a continue), and the GOOD and PERFECT counts. The only place where
/// the score grows.
class ScoreManager : public Component {
public:
    static inline Ref<ScoreManager> instance;

    int score = 0;
    int highScore = 0;
    int goodPlacement = 0;
    int perfectPlacement = 0;
    /// PERFECT placements in a row, the latest included; a GOOD or a miss sets it back to 0.
    int perfectStreak = 0;
    Ref<Text> scoreText;
    Ref<Text> highScoreText;

    /// Adds to the score and the two counts and shows the new score.
    void UpdateScore(int scoreUpdate, int goodUpdate, int perfectUpdate);
    /// A run that goes on after a game over keeps the best it set there: the best rises to the score
    /// and the HUD's best line shows it.
    void KeepNewBest();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
};

} // namespace zintor
