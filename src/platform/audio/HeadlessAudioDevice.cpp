#include "platform/audio/HeadlessAudioDevice.h"

#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zintor {

HeadlessAudioDevice::HeadlessAudioDevice(int sampleRate, bool mixAlways)
    : sampleRate(sampleRate), mixAlways(mixAlways), buffer(static_cast<size_t>(2 * kChunk)) {}

void HeadlessAudioDevice::Pump(double seconds) {
    if (!mixer || !(seconds > 0)) {
        return;
    }
    owed += seconds * sampleRate;
    auto due = static_cast<long long>(std::floor(owed + 1e-6));
    owed -= static_cast<double>(due);
    if (!mixAlways && !mixer->Capturing()) {
        // Sound that nobody records goes nowhere: the voices only move on, as they would while mixing,
        // all the frame's samples at once (there is no buffer to fill).
        for (; due > 0; due -= std::numeric_limits<int>::max()) {
            mixer->Advance(static_cast<int>(std::min<long long>(due, std::numeric_limits<int>::max())));
        }
        return;
    }
    while (due > 0) {
        int n = static_cast<int>(std::min<long long>(due, kChunk));
        mixer->Render(buffer.data(), n);
        due -= n;
    }
}

} // namespace zintor
