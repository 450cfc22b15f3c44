#pragma once

#include <string>

namespace zintor {

class VoiceMixer;

/// Where the mixed sound goes: a sound card whose own thread asks for buffers, or a headless stand-in
/// that mixes on the main thread as frames pass. The output is always interleaved stereo floats.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Frames per second the device plays.
    virtual int SampleRate() const = 0;
    /// Starts asking mixer for buffers; mixer outlives the device's use of it (until Stop).
    virtual void Start(VoiceMixer& mixer) = 0;
    /// Once a frame on the main thread, with the frame's real duration in seconds. A device without a
    /// clock of its own mixes that much sound here; a sound card does nothing.
    virtual void Pump(double /*seconds*/) {}
    /// Stops asking for buffers; when it returns, the mixer is no longer in use.
    virtual void Stop() = 0;
    /// For logs: "headless" or the sound card's name.
    virtual std::string Describe() const = 0;
};

} // namespace zintor
