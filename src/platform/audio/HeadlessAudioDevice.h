#pragma once

#include "platform/audio/AudioDevice.h"

#include <vector>

namespace zintor {

/// A device without a sound card: each Pump moves the voices on, on the calling thread, by exactly as many
/// frames as the frame's duration holds at the device's rate (carrying fractions over). While the mixer
/// records, those frames are mixed (and so recorded and analysed); otherwise nobody can hear them, and
/// the voices only advance (VoiceMixer::Advance): every play still starts and ends on the same sample.
class HeadlessAudioDevice : public AudioDevice {
public:
    /// mixAlways: every frame's sound is mixed (and so analysed for the spectrum) even though nobody
    /// records it, as a sound card would mix it, but on the frames' clock.
    explicit HeadlessAudioDevice(int sampleRate = 48000, bool mixAlways = false);

    int SampleRate() const override { return sampleRate; }
    void Start(VoiceMixer& m) override { mixer = &m; }
    void Pump(double seconds) override;
    void Stop() override { mixer = nullptr; }
    std::string Describe() const override { return "headless"; }

    /// Frames mixed at a time, when they are mixed.
    static constexpr int kChunk = 512;

private:
    int sampleRate;
    bool mixAlways;
    VoiceMixer* mixer = nullptr;
    double owed = 0; // frames due but not yet mixed (a fraction of one)
    std::vector<float> buffer;
};

} // namespace zintor
