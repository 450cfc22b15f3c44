#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace zintor {

AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int sampleRate)
    : name(std::move(name)), samples(std::move(data)), channels(channels), sampleRate(sampleRate) {
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument("audio clip \"" + this->name + "\": channels must be 1 or 2, not " +
                                    std::to_string(channels));
    }
    if (sampleRate < 1 || sampleRate > 384000) {
        throw std::invalid_argument("audio clip \"" + this->name + "\": sample rate " +
                                    std::to_string(sampleRate) + " Hz is out of range");
    }
    frames = samples.size() / static_cast<size_t>(channels);
    samples.resize(frames * static_cast<size_t>(channels));
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                                   int sampleRate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

} // namespace zintor
