// The one cleaning of a player's name, shared by the game's profile and the game's server.
#include "platform/services/PlayerName.h"

#include <gtest/gtest.h>
#include <string>

namespace zintor {
namespace {

TEST(PlayerNameClean, CleansANameAsTheGamesProfileDoes) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"  Ada  ", "Ada"},
        {"A\x01"
         "d\x7f"
         "a",
         "Ada"},
        {"\xc3\xa9l\xc3\xa8ve", "\xc3\xa9l\xc3\xa8ve"},
        {"bad \xff byte", "bad \xef\xbf\xbd byte"},
        {std::string(40, 'x'), std::string(24, 'x')},
        {"\x01\x02  ", ""},
        {"line\xe2\x80\xa8"
         "break",
         "linebreak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerName::Clean(c.in), c.out) << c.in;
    }
}

} // namespace
} // namespace zintor
