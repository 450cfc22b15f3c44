#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace zintor {

/// Counts non-negative values into buckets about 2 % wide (32 a doubling, from 1 up to 2^31) so that
/// percentiles of a long run come without storing its samples, and without allocating. Values below 1
/// share the first bucket (and read as 0); the maximum is kept exactly.
class Histogram {
public:
    void Add(double value) {
        value = value > 0 ? value : 0;
        ++buckets[Bucket(value)];
        ++count;
        sum += value;
        max = value > max ? value : max;
    }
    uint64_t Count() const { return count; }
    /// Values below 1 (for counts: the zeros).
    uint64_t CountBelowOne() const { return buckets[0]; }
    double Mean() const { return count ? sum / double(count) : 0; }
    double Max() const { return max; }
    /// The smallest bucket edge below which a share q (0..1) of the values lie, never above the maximum:
    /// within one bucket's width of the true percentile.
    double Percentile(double q) const {
        auto wanted = static_cast<uint64_t>(std::ceil(q * double(count)));
        uint64_t seen = 0;
        for (int i = 0; i < kBuckets; ++i) {
            seen += buckets[i];
            if (seen >= wanted && seen > 0) {
                if (i == 0) {
                    return 0; // below 1: for counts, nothing
                }
                double upper = std::exp2(double(i - 1) / kPerDoubling);
                return upper < max ? upper : max;
            }
        }
        return max;
    }

private:
    static constexpr int kPerDoubling = 32;
    static constexpr int kBuckets = 32 * kPerDoubling;
    static int Bucket(double value) {
        if (value < 1) {
            return 0;
        }
        // Bucket i >= 1 holds the values up to 2^((i - 1) / 32): 1 is the whole of bucket 1.
        int i = 1 + static_cast<int>(std::ceil(std::log2(value) * kPerDoubling));
        return i < kBuckets ? i : kBuckets - 1;
    }
    std::array<uint64_t, kBuckets> buckets{};
    uint64_t count = 0;
    double sum = 0;
    double max = 0;
};

} // namespace zintor
