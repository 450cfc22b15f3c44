/*
 * Feeds fixed texts to the parsers that stand between the game and its server, and checks what
 * each accepts, returns or refuses. Most tests walk a table of cases with the expected outcome
 * beside the input, and a scoped trace names the failing row. The answer and address parsers
 * return an optional and write the reason for a refusal into a string the caller passes in. The
 * packing test makes a round trip instead, then damages the packed text or lowers the size cap.
 */
#include "platform/services/OnlineAnswers.h"
#include "platform/services/GzipBase64.h"
#include "platform/services/ServerAddress.h"

#include <gtest/gtest.h>

using namespace zintor;

TEST(OnlineAnswers, HostileAnswersAreRefusedWithAReason) {
    // Balanced brackets, 100000 deep, so the text is valid JSON and only its depth is at fault.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string secret(64, 'f');
    struct Case {
        const char* name;
        std::string body;
        // Whether each of the three parsers should accept the same body; one body can satisfy
        // several, as the first row does.
        bool player, ticket, board;
    };
    // The accepted seed is 2^63 - 1, the largest signed 64-bit value; the refused
    // 18446744073709551615 is 2^64 - 1.
    const Case cases[] = {
        {"well formed",
         R"({"player": "p_ab12", "secret": ")" + secret +
             R"(", "ticket": "t_1", "seed": 9223372036854775807, "expires": "2027-01-05T22:10:00Z", "board": "today", "rows": []})",
         true, true, true},
        {"not JSON", "<html>", false, false, false},
        {"an array", "[1]", false, false, false},
        {"deep nesting", "{\"rows\": " + deep + "}", false, false, false},
        {"an id that leaves its path",
         R"({"player": "p_../../etc", "secret": ")" + secret +
             R"(", "ticket": "t_a/b", "seed": 1, "expires": "2027-01-05T22:10:00Z"})",
         false, false, false},
        {"a header in the secret", R"({"player": "p_1", "secret": "ab\r\nX: 1"})", false, false, false},
        {"a seed of 0 and past 2^63",
         R"({"ticket": "t_1", "seed": 18446744073709551615, "expires": "2027-01-05T22:10:00Z"})", false,
         false, false},
        {"a time that is not one", R"({"ticket": "t_1", "seed": 4, "expires": "tomorrow"})", false, false,
         false},
        {"rows of the wrong kind",
         R"({"board": "today", "rows": [{"place": "1", "score": 3, "date": "2027-01-04"}]})", false, false,
         false},
        {"too many rows",
         R"({"board": "today", "rows": [)" +
             [] {
                 std::string rows;
                 for (int i = 0; i < 101; ++i) {
                     // The comma goes before each row but the first, which keeps the list valid
                     // JSON.
                     rows += std::string(i ? "," : "") + R"({"place": 1, "score": 3, "date": "2027-01-04"})";
                 }
                 return rows;
             }() +
             "]}",
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(OnlineAnswers::Player(c.body, why).has_value(), c.player) << why;
        EXPECT_EQ(OnlineAnswers::Ticket(c.body, why).has_value(), c.ticket) << why;
        EXPECT_EQ(OnlineAnswers::Board(c.body, why).has_value(), c.board) << why;
        // In this table a refused board means the player and ticket were refused too.
        if (!c.board) {
            EXPECT_FALSE(why.empty()) << "a refusal says why";
        }
    }
}

TEST(OnlineAnswers, ABoardsNamesAreCleanedAndItsPlacesRead) {
    std::string why;
    auto board = OnlineAnswers::Board(
        R"({"board": "all-time", "rows": [{"place": 1, "name": " Ada\u0007\u0000 ", "score": 612, "date": "2027-01-02"},
             {"place": 2, "name": null, "score": 540, "date": "2027-01-04"}],
            "me": {"place": 41, "name": "Cy", "score": 212, "date": "2027-01-04"}, "around": []})",
        why);
    ASSERT_TRUE(board) << why;
    EXPECT_EQ(board->rows[0], (OnlineBoardRow{1, "Ada", 612, "2027-01-02"}));
    EXPECT_EQ(board->rows[1].name, "") << "unlisted";
    EXPECT_EQ(board->me->place, 41);
    auto run = OnlineAnswers::RunStatus(
        R"({"run": "r_7e", "status": "verified", "score": 102, "ranked": false, "notRanked": "late", "day": "2027-01-04", "place": {"today": 3, "allTime": 41}})",
        why);
    ASSERT_TRUE(run) << why;
    EXPECT_EQ(run->why, "late");
    EXPECT_EQ(run->placeToday, 3);
    EXPECT_FALSE(OnlineAnswers::RunStatus(R"({"run": "r_7e", "status": "lost"})", why));
    // 2000-01-01 is 946684800 seconds after the epoch, and one day of 86400 more gives 946771200.
    EXPECT_EQ(OnlineAnswers::ParseTime("2000-01-02T00:00:00Z"), 946771200);
    EXPECT_EQ(OnlineAnswers::FormatTime(946771200), "2000-01-02T00:00:00Z");
    EXPECT_FALSE(OnlineAnswers::ParseTime("2000-13-02T00:00:00Z"));
}

TEST(ServerAddress, OnlyPlainHttpAddressesAreTaken) {
    struct Case {
        const char* text;
        const char* origin; // nullptr: refused
        const char* prefix;
    };
    // A trailing slash is dropped from the prefix, so "/zintor/" becomes "/zintor" and a lone "/"
    // becomes empty. Ports 0 and 65536 lie just outside the range 1 to 65535.
    const Case cases[] = {
        {"http://127.0.0.1:8090", "http://127.0.0.1:8090", ""},
        {"https://example.org/zintor/", "https://example.org", "/zintor"},
        {"http://[::1]:8090/", "http://[::1]:8090", ""},
        {"ftp://example.org", nullptr, nullptr},
        {"example.org", nullptr, nullptr},
        {"http://user:pw@example.org", nullptr, nullptr},
        {"http://example.org:0", nullptr, nullptr},
        {"http://example.org:65536", nullptr, nullptr},
        {"http://exa mple.org", nullptr, nullptr},
        {"http://example.org/a?b=c", nullptr, nullptr},
        {"http://example.org/../x", nullptr, nullptr},
        {"http://example.org\r\nHost: evil", nullptr, nullptr},
        {"http://", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto address = ServerAddress::Parse(c.text, error);
        ASSERT_EQ(address.has_value(), c.origin != nullptr) << error;
        if (address) {
            EXPECT_EQ(address->origin, c.origin);
            EXPECT_EQ(address->prefix, c.prefix);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(GzipBase64, PacksWhatUnpacksAndRefusesWhatIsNotGzip) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "{\"kind\":\"frame\",\"frame\":" + std::to_string(i) + ",\"dt\":0.016666668}\n";
    }
    std::string packed = GzipBase64::Pack(text);
    // The text is 233890 bytes, so the packed form must stay under 58472 even though base64 adds a
    // third to the gzip bytes.
    EXPECT_LT(packed.size(), text.size() / 4);
    // A cap equal to the text's exact size is enough; one byte less, below, is refused.
    EXPECT_EQ(GzipBase64::Unpack(packed, text.size()), text);
    EXPECT_EQ(GzipBase64::Unpack(GzipBase64::Pack(""), 10), "");
    EXPECT_FALSE(GzipBase64::Unpack(packed, text.size() - 1)) << "over the cap";
    EXPECT_FALSE(GzipBase64::Unpack("aGVsbG8=", 100)) << "base64, not gzip";
    EXPECT_FALSE(GzipBase64::Unpack("!!!!", 100));
    // Eight base64 characters hold at most six bytes, so the cut falls inside gzip's eight-byte
    // trailer of checksum and length.
    EXPECT_FALSE(GzipBase64::Unpack(packed.substr(0, packed.size() - 8), text.size())) << "cut short";
}
