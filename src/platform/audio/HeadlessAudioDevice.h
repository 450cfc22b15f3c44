#pragma once

#include "platform/audio/AudioDevice.h"

#include <vector>

namespace zintor {

/// A device without a sound card: each Pump mixes, on the calling thread, exactly as many frames as the
/// frame's duration holds at the device's rate (carrying fractions over), and lets the sound go nowhere.
/// What it mixed can still be recorded and analysed through the mixer.
class HeadlessAudioDevice : public AudioDevice {
public:
    explicit HeadlessAudioDevice(int sampleRate = 48000);

    int SampleRate() const override { return sampleRate; }
    void Start(VoiceMixer& m) override { mixer = &m; }
    void Pump(double seconds) override;
    void Stop() override { mixer = nullptr; }
    std::string Describe() const override { return "headless"; }

private:
    static constexpr int kChunk = 512;
    int sampleRate;
    VoiceMixer* mixer = nullptr;
    double owed = 0; // frames due but not yet mixed (a fraction of one)
    std::vector<float> buffer;
};

} // namespace zintor
