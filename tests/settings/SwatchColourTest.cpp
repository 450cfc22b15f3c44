/*
 * Pins down how a stored swatch name picks a colour, counting from one and falling back to the
 * first entry.
 */
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>

using namespace zintor;

TEST(SettingsManager, SwatchNamesSelectRangeEntries) {
    const std::vector<Colour> range = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(SettingsManager::SwatchColour(range, "1"), range[0]);
    EXPECT_EQ(SettingsManager::SwatchColour(range, "3"), range[2]);
    // "0" and "4" lie just outside 1 to 3. "2x" and " 2" would give the second colour if the
    // number were read leniently, so the whole text has to match.
    for (const char* odd : {"0", "4", "-1", "two", "", "2x", " 2"}) {
        EXPECT_EQ(SettingsManager::SwatchColour(range, odd), range[0])
            << "\"" << odd << "\" falls back to the first";
    }
}
