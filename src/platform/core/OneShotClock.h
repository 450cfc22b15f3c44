#pragma once

namespace zintor {

/// Times one effect at a time: idle until started, then counts the seconds it is given until they reach
/// the effect's length, when it goes idle again by itself. Starting it while it runs starts it over.
/// Whoever owns it chooses the time it counts (a flash or a shake counts real time, so that it plays the
/// same in a slow-down).
class OneShotClock {
public:
    void Start() { elapsed = 0; }
    void Stop() { elapsed = -1; }
    bool Running() const { return elapsed >= 0; }
    /// Seconds since the start, or -1 while idle.
    float Elapsed() const { return elapsed; }
    /// Counts seconds on a running clock, which stops once length is reached. False, doing nothing,
    /// while it is idle; true when it ran, including the step that stopped it (whose owner still has
    /// to put its effect away).
    bool Advance(float seconds, float length) {
        if (elapsed < 0) {
            return false;
        }
        elapsed += seconds;
        if (elapsed >= length) {
            elapsed = -1;
        }
        return true;
    }

private:
    float elapsed = -1;
};

} // namespace zintor
