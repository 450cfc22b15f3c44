#include "content/SoundBank.h"

#include "content/Music.h"
#include "content/SoundEffects.h"

#include <chrono>

namespace zintor {

SoundBank SoundBank::Compose() {
    auto start = std::chrono::steady_clock::now();
    SoundBank bank;
    bank.menuMusic = Music::Menu();
    bank.gameMusic = Music::Game();
    bank.effects = {SoundEffects::PickupCollected(), SoundEffects::SlowDownBegins(),
                    SoundEffects::SlowDownEnds()};
    bank.rolling = SoundEffects::Rolling();
    bank.renderMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return bank;
}

} // namespace zintor
