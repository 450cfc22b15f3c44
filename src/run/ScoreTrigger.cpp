/*
 * Adds scoreIncrease on exit, passing zeros so the placement counts stay unchanged.
 */
#include "run/ScoreTrigger.h"

#include "run/ScoreManager.h"

namespace zintor {

void ScoreTrigger::OnTriggerExit(Collider&) {
    if (ScoreManager::instance) {
        ScoreManager::instance->UpdateScore(scoreIncrease, 0, 0);
    }
}

} // namespace zintor
