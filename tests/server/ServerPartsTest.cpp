#include "harness/ScratchFolder.h"
#include "server/Base64.h"
#include "server/Gzip.h"
#include "server/RateLimiter.h"
#include "server/RequestJson.h"
#include "server/RunRecord.h"
#include "server/Secrets.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/UtcDate.h"
#include "server/WebFiles.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace zintor;
using namespace zintor::server;

namespace {

TEST(RunRecordRead, TakesTheFactsOfARecordingAndNamesTheLineThatIsWrong) {
    const std::string start = R"({"kind":"start","version":1,"seed":77,"width":540,"height":960})"
                              "\n";
    std::string good = start + R"({"kind":"frame","frame":1,"dt":0.02})"
                               "\n"
                               R"({"kind":"down","frame":1,"finger":0,"x":0,"y":0})"
                               "\n"
                               R"({"kind":"frame","frame":2,"dt":0.01})"
                               "\n"
                               R"({"kind":"screen","frame":2,"width":10,"height":10})"
                               "\n";
    std::string error;
    std::optional<RunRecord> record = RunRecord::Read(good, error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->seed, 77u);
    EXPECT_EQ(record->frames, 2u);
    EXPECT_NEAR(record->frameSeconds, 0.03, 1e-12);
    EXPECT_EQ(record->shortestFrame, 0.01);
    EXPECT_EQ(record->longestFrame, 0.02);
    EXPECT_EQ(record->lastInputFrame, 1u); // a change of screen size is not input
    struct Case {
        const char* what;
        std::string text;
        const char* line;
    };
    const Case cases[] = {
        {"empty", "", "an empty"},
        {"no start line", R"({"kind":"frame","frame":1,"dt":0.1})", "line 1"},
        {"a negative seed", R"({"kind":"start","seed":-1})", "line 1"},
        {"not JSON", start + "{kind", "line 2"},
        {"not an object", start + "[1]", "line 2"},
        {"a frame out of order", start + R"({"kind":"frame","frame":2,"dt":0.1})", "line 2"},
        {"a frame without its length", start + R"({"kind":"frame","frame":1})", "line 2"},
        {"a frame too long", start + R"({"kind":"frame","frame":1,"dt":5})", "line 2"},
        {"a negative frame", start + R"({"kind":"frame","frame":1,"dt":-0.1})", "line 2"},
        {"input of a later frame", start + R"({"kind":"down","frame":3})", "line 2"},
        {"input without a frame", start + R"({"kind":"down"})", "line 2"},
        {"a line too long", start + "{" + std::string(RunRecord::kMaxLineLength, ' ') + "}", "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(RunRecord::Read(c.text, error));
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
}

TEST(RecordPacking, Base64AndGzipTakeBackWhatTheyMadeAndRefuseTheRest) {
    for (std::string bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                              std::string("\0\xff\x10 zintor", 10)}) {
        EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes);
    }
    for (const char* bad : {"A", "AA=A", "A===", "@@@@", "AAAA=", "AA==AAAA", "SGV3bGG=", "QR=="}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Base64::Decode(bad));
    }
    std::string error;
    std::string text(100000, 'z');
    EXPECT_EQ(Gzip::Inflate(Gzip::Deflate(text), text.size(), error), text);
    // A small body never unpacks into a large one.
    std::string bomb = Gzip::Deflate(std::string(size_t{64} << 20, '\0'));
    EXPECT_LT(bomb.size(), size_t{1} << 20);
    EXPECT_FALSE(Gzip::Inflate(bomb, size_t{16} << 20, error));
    EXPECT_NE(error.find("more than"), std::string::npos);
    std::string packed = Gzip::Deflate("hello");
    EXPECT_FALSE(Gzip::Inflate(packed.substr(0, packed.size() - 3), 100, error)); // cut short
    EXPECT_FALSE(Gzip::Inflate(packed + "x", 100, error));                        // bytes after it
    EXPECT_FALSE(Gzip::Inflate("plain", 100, error));
}

TEST(RequestJsonParse, RefusesBodiesNestedDeeperThanItsLimitBeforeParsing) {
    std::string error;
    EXPECT_TRUE(RequestJson::Parse(R"({"a":[[["[[[[[[[[[[[[[[[[[[[[["]]]})", error)); // brackets in a text
    EXPECT_FALSE(RequestJson::Parse(std::string(1000000, '['), error));
    EXPECT_FALSE(RequestJson::Parse("{\"a\":", error));
}

TEST(SecretsCheck, SecretsAreRandomAndComparedWhole) {
    std::string a = Secrets::RandomHex(Secrets::kSecretBytes);
    EXPECT_TRUE(Secrets::IsHex(a, 64));
    EXPECT_NE(a, Secrets::RandomHex(Secrets::kSecretBytes));
    EXPECT_EQ(Secrets::Sha256("").size(), 32u);
    EXPECT_TRUE(Secrets::SameBytes(Secrets::Sha256(a), Secrets::Sha256(a)));
    EXPECT_FALSE(Secrets::SameBytes(Secrets::Sha256(a), Secrets::Sha256(a + "0")));
    EXPECT_FALSE(Secrets::SameBytes("abc", "ab"));
    EXPECT_FALSE(Secrets::IsHex("ABCD", 4));
}

TEST(RateLimiterTake, AllowsItsBurstThenSaysHowLongToWait) {
    RateLimiter limiter(3, 0.5);
    EXPECT_EQ(limiter.Take("a", 100), 0);
    EXPECT_EQ(limiter.Take("a", 100), 0);
    EXPECT_EQ(limiter.Take("a", 100), 0);
    EXPECT_EQ(limiter.Take("a", 100), 2);
    EXPECT_EQ(limiter.Take("b", 100), 0); // keys are apart
    EXPECT_EQ(limiter.Take("a", 102), 0);
}

TEST(ServerOptionsParse, ATableOfFlagsAndWhatIsWrongWithThem) {
    std::string error;
    std::optional<ServerOptions> options =
        ServerOptions::Parse({"--listen", "0.0.0.0", "--port", "9000", "--data-dir", "/tmp/x"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->listen, "0.0.0.0");
    EXPECT_EQ(options->port, 9000);
    options = ServerOptions::Parse({"backup", "/tmp/b.sqlite3"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->command, ServerOptions::Command::Backup);
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"},
        {"--port"},
        {"--port", "70000"},
        {"--port", "-1"},
        {"--port", "1", "--port", "2"},
        {"--database", "mysql://x"},
        {"--database", "postgresql://user:secret@host/db"},
        {"--database", "postgresql://host/db?password=secret"},
        {"verify"},
        {"backup"},
        {"launch"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0]);
        EXPECT_FALSE(ServerOptions::Parse(args, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("secret"), std::string::npos); // a password is never repeated back
    }
    EXPECT_NE(ServerOptions::Usage().find("--database"), std::string::npos);
}

TEST(ServerConfigParse, ReadsItsNumbersAndRefusesOnesOutOfRange) {
    std::string error;
    std::optional<ServerConfig> config = ServerConfig::Parse(
        R"({"builds":[{"id":"a","binary":"/bin/true"}],"requestsPerPlayerPerMinute":5,"recordingDays":7})",
        error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->requestsPerPlayerPerMinute, 5);
    EXPECT_EQ(config->recordingDays, 7);
    ASSERT_TRUE(config->FindBuild("a"));
    for (const char* bad : {"[]", R"({"builds":{}})", R"({"builds":[{"id":""}]})", R"({"recordingDays":0})",
                            R"({"timeToleranceShare":"x"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ServerConfig::Parse(bad, error));
    }
}

TEST(UtcDateDays, WritesDaysAndTimesAndTheDaysSeed) {
    EXPECT_EQ(UtcDate::Day(0), "1970-01-01");
    EXPECT_EQ(UtcDate::Time(1799999999000), "2027-01-15T07:59:59Z");
    EXPECT_EQ(UtcDate::DaySeed("2027-01-04"), 20270104);
    EXPECT_EQ(UtcDate::ParseDay("2028-02-29"), "2028-02-29");
    for (const char* bad : {"2027-02-29", "2027-1-04", "2027-01-04x", "", "abcd-ef-gh"}) {
        EXPECT_FALSE(UtcDate::ParseDay(bad)) << bad;
    }
    EXPECT_EQ(UtcDate::DaysBefore("2027-03-01", 1), "2027-02-28");
}

TEST(ServerLogAddress, KeepsOnlyThePartOfAnAddressThatMayBeLogged) {
    EXPECT_EQ(ServerLog::Address("203.0.113.45"), "203.0.113.x");
    EXPECT_EQ(ServerLog::Address("2001:db8:1:2::5").find("::5"), std::string::npos);
}

TEST(WebFilesFind, ServesOnlyFilesInsideItsFolderWithTheirTypesAndPackedTwins) {
    test::ScratchFolder folder("web");
    std::filesystem::create_directories(folder.path / "site" / "sub");
    std::ofstream(folder.path / "site" / "index.html") << "<p>";
    std::ofstream(folder.path / "site" / "zintor.wasm") << "w";
    std::ofstream(folder.path / "site" / "zintor.wasm.br") << "b";
    std::ofstream(folder.path / "site" / "zintor.wasm.gz") << "g";
    std::ofstream(folder.path / "site" / ".hidden") << "h";
    std::ofstream(folder.path / "secret.txt") << "s";
    std::filesystem::create_symlink(folder.path / "secret.txt", folder.path / "site" / "link.txt");
    WebFiles web(folder.path / "site");
    std::optional<WebFiles::File> index = web.Find("/", "");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->type, "text/html; charset=utf-8");
    std::optional<WebFiles::File> wasm = web.Find("/zintor.wasm", "gzip, deflate, br");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->encoding, "br");
    EXPECT_EQ(wasm->type, "application/wasm");
    EXPECT_EQ(web.Find("/zintor.wasm", "gzip")->encoding, "gzip");
    EXPECT_EQ(web.Find("/zintor.wasm", "br;q=0, gzip;q=0")->encoding, "");
    for (const char* refused :
         {"/../secret.txt", "/sub/../../secret.txt", "/.hidden", "/link.txt", "/sub", "/none", "relative"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(web.Find(refused, ""));
    }
}

} // namespace
