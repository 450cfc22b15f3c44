#pragma once

#include "rules/GameNames.h"

#include <array>
#include <span>
#include <string_view>

namespace zintor {

/// One language the game offers: its text table's file (shipped beside the game), the key of its name on
/// the settings panel's choice, the choice's object name, and the letters beyond ASCII its texts are
/// written with, which the game's font must draw.
struct LanguageRow {
    const char* file;
    const char* labelKey;
    const char* choiceName;
    const char* letters;
};

/// The languages a game offers; the first is the default. The shipped game's are Languages::kShipped.
using LanguageTable = std::span<const LanguageRow>;

namespace Languages {

inline constexpr std::array<LanguageRow, 2> kShipped = {{
    {GameNames::kEnglishFile, "settings.english", "EnglishToggle", ""},
    {GameNames::kPolishFile, "settings.polish", "PolishToggle", "ąćęłńóśźż"},
}};

/// The row of a language file; null when the table offers no such language.
constexpr const LanguageRow* RowOfFile(LanguageTable table, std::string_view file) {
    for (const LanguageRow& row : table) {
        if (file == row.file) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace Languages

} // namespace zintor
