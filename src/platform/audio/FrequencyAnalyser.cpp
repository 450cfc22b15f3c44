/*
 * Computes magnitudes with an in-place fast Fourier transform. The constructor prepares the tables
 * once; Analyse reuses them and overwrites the shared work array, so calls on one object must not
 * overlap.
 */
#include "platform/audio/FrequencyAnalyser.h"

#include "platform/core/MathUtil.h"

#include <cmath>

namespace zintor {

FrequencyAnalyser::FrequencyAnalyser() {
    for (int k = 0; k < kWindow / 2; ++k) {
        float angle = -kTwoPi * k / kWindow;
        twiddles[k] = {std::cos(angle), std::sin(angle)};
    }
    int bits = 0;
    while ((1 << bits) < kWindow) {
        ++bits;
    }
    for (int i = 0; i < kWindow; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b) {
            // Mirrors the 9 index bits: 1 becomes 256 and 3 becomes 384.
            r |= ((i >> b) & 1) << (bits - 1 - b);
        }
        bitReversed[i] = r;
    }
}

void FrequencyAnalyser::Analyse(const std::array<float, kWindow>& samples,
                                std::array<float, kBins>& magnitudes) {
    for (int i = 0; i < kWindow; ++i) {
        work[bitReversed[i]] = {samples[i], 0.0f};
    }
    // Iterative radix-2 transform: stages of butterflies of doubling span.
    for (int span = 1; span < kWindow; span *= 2) {
        // Span 1 uses only twiddle 0; span 256 has stride 1 and uses all 256.
        int stride = kWindow / (2 * span);
        for (int start = 0; start < kWindow; start += 2 * span) {
            for (int j = 0; j < span; ++j) {
                std::complex<float> odd = twiddles[size_t(j) * size_t(stride)] * work[start + j + span];
                // The difference is stored first, because the next line overwrites work[start +
                // j].
                work[start + j + span] = work[start + j] - odd;
                work[start + j] += odd;
            }
        }
    }
    for (int k = 0; k < kBins; ++k) {
        // A sine of amplitude A leaves 256 x A here and as much in its mirrored bin.
        magnitudes[k] = std::abs(work[k]) * (2.0f / kWindow);
    }
    magnitudes[0] *= 0.5f; // the constant part has no mirrored half to fold in
}

} // namespace zintor
