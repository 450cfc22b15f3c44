#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zintor::test {

/// Measures flashing over a sequence of frames as WCAG 2.3.1 defines it: a general flash is a pair of
/// opposing changes in relative luminance of 10 % or more of the maximum, the darker state below 0.8;
/// a red flash a pair of opposing changes of (R - G - B) x 320 by more than 20 (linear values, negatives
/// as 0) where one state is a saturated red (R / (R + G + B) >= 0.8). A point of the screen flashes too
/// often when it makes more than three flashes (more than six changes) within one second; the threshold
/// is crossed when that holds for more than a quarter of the screen's area at once.
class FlashMeter {
public:
    /// Samples every step-th pixel along each axis of frames of width x height.
    FlashMeter(int width, int height, int step = 2) : width(width), height(height), step(step) {
        points.resize(size_t((width + step - 1) / step) * size_t((height + step - 1) / step));
    }

    /// One frame, 8-bit sRGB, rows in any order, at a time in seconds.
    void AddFrame(const std::vector<uint8_t>& rgb, double time) {
        size_t index = 0, generalNow = 0, redNow = 0;
        double sum = 0;
        for (int y = 0; y < height; y += step) {
            for (int x = 0; x < width; x += step) {
                const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
                double r = Linear(p[0]), g = Linear(p[1]), b = Linear(p[2]);
                double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                double red = std::max(0.0, r - g - b) * 320;
                bool saturated = r + g + b > 0 && r / (r + g + b) >= 0.8;
                Point& point = points[index++];
                generalNow += point.general.Take(luminance, 0.1, time, false, [](double a, double b, bool) {
                    return std::min(a, b) < 0.8;
                });
                redNow +=
                    point.red.Take(red, 20, time, saturated, [saturated](double, double, bool wasSaturated) {
                        return saturated || wasSaturated;
                    });
                sum += luminance;
            }
        }
        double mean = sum / double(points.size());
        if (frames > 0) {
            worstMeanStep = std::max(worstMeanStep, std::fabs(mean - lastMean));
        }
        lastMean = mean;
        ++frames;
        worstGeneral = std::max(worstGeneral, double(generalNow) / double(points.size()));
        worstRed = std::max(worstRed, double(redNow) / double(points.size()));
    }

    /// The largest share of the screen found flashing too often at once (0..1), general and red.
    double WorstGeneralShare() const { return worstGeneral; }
    double WorstRedShare() const { return worstRed; }
    /// The largest change of the whole screen's mean luminance from one frame to the next.
    double WorstMeanStep() const { return worstMeanStep; }
    int Frames() const { return frames; }

private:
    static double Linear(uint8_t byte) {
        double c = byte / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    /// One measure at one point: its changes, each counted when the value has moved by the threshold
    /// against the way it went before (from the extreme it reached that way).
    struct Track {
        double extreme = -1; // -1: no frame yet
        bool extremeSaturated = false;
        int trend = 0;
        std::array<double, 7> changes{}; // the times of the latest seven, oldest overwritten
        int count = 0;

        /// Whether the point has made more than six changes within the second up to time.
        /// counts(value, extreme, extremeSaturated): whether a change between these states counts.
        template <class Counts>
        bool Take(double value, double threshold, double time, bool saturated, Counts counts) {
            if (extreme < 0) {
                extreme = value;
                extremeSaturated = saturated;
                return false;
            }
            bool rising = value > extreme;
            if ((trend > 0 && rising) || (trend < 0 && !rising)) {
                extreme = value; // further the same way: still the same change
                extremeSaturated = saturated;
            } else if (std::fabs(value - extreme) >= threshold) {
                if (counts(value, extreme, extremeSaturated)) {
                    changes[size_t(count % 7)] = time;
                    ++count;
                }
                trend = rising ? 1 : -1;
                extreme = value;
                extremeSaturated = saturated;
            }
            return count >= 7 && time - changes[size_t(count % 7)] < 1.0; // the oldest of the seven
        }
    };
    struct Point {
        Track general, red;
    };

    int width, height, step;
    std::vector<Point> points;
    double worstGeneral = 0, worstRed = 0, worstMeanStep = 0, lastMean = 0;
    int frames = 0;
};

} // namespace zintor::test
