#pragma once

#include <array>
#include <complex>

namespace zintor {

/// The magnitude spectrum of a block of 512 samples with a rectangular window: 256 bins, bin k centred
/// on k x sampleRate / 512 Hz (0 Hz up to just below half the rate). A sine of amplitude A whose frequency
/// sits on a bin's centre gives A in that bin.
class FrequencyAnalyser {
public:
    static constexpr int kWindow = 512;
    static constexpr int kBins = kWindow / 2;

    FrequencyAnalyser();
    void Analyse(const std::array<float, kWindow>& samples, std::array<float, kBins>& magnitudes);

private:
    std::array<std::complex<float>, kWindow / 2> twiddles;
    std::array<int, kWindow> bitReversed;
    std::array<std::complex<float>, kWindow> work;
};

} // namespace zintor
