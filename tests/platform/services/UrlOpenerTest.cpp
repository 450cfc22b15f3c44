/*
 * Checks which addresses may be opened and how the privacy page's address is delivered. The first
 * test runs a table of addresses through a RecordingUrlOpener and reads the outcome from its list
 * and from the log. The second makes requests to a DataPrivacyService and steps the world one
 * frame at a time, to pin down when the callbacks run and for whom.
 */
#include "harness/TestWorld.h"
#include "platform/services/DataPrivacyService.h"
#include "platform/services/RecordingUrlOpener.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

TEST(UrlOpener, OpensOnlyWebAndMailAddresses) {
    struct Case {
        const char* url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://example.org/zintor", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:hello@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"mailto:", true}, // a new mail to no one in particular
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"", false},
    };
    Log log;
    log.SetQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new opener for each case keeps its list at 0 or 1 entries; the log is shared, hence
        // the count taken below.
        RecordingUrlOpener opener(log);
        size_t warnings = log.Warnings().size();
        EXPECT_EQ(opener.Open(c.url), c.opened);
        EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(log.Warnings().size(), warnings + (c.opened ? 0 : 1)) << "a refusal is said";
    }
}

// Has no behaviour; it ties a request to an object that can be destroyed.
class Asker : public Component {};

TEST(DataPrivacyService, AnswersInALaterFrameAndOnlyWhileTheAskerExists) {
    struct Case {
        const char* address;
        std::string success, failure;
    };
    for (const Case& c : std::vector<Case>{{"https://example.org/privacy", "https://example.org/privacy", ""},
                                           {"", "", "this build has no data privacy page"},
                                           {"file:///tmp/x", "", "not a web address"}}) {
        SCOPED_TRACE(c.address);
        TestWorld w;
        auto* service = w.engine.AddSystem(std::make_unique<DataPrivacyService>(c.address));
        Asker* asker = w.engine.CreateObject("Asker")->AddComponent<Asker>();
        Asker* gone = w.engine.CreateObject("Gone")->AddComponent<Asker>();
        std::string success, failure;
        int answers = 0;
        // Both callbacks raise the same counter, so a request answered twice, or both ways, would
        // show.
        auto onSuccess = [&](const std::string& url) { success = url, ++answers; };
        auto onFailure = [&](const std::string& reason) { failure = reason, ++answers; };
        service->FetchPrivacyUrl(*asker, onSuccess, onFailure);
        service->FetchPrivacyUrl(*gone, onSuccess, onFailure);
        // Destroyed while its request is still pending. Had its answer come too, the count after
        // the second step would be 2 and not 1.
        w.engine.Destroy(&gone->GetObject());
        EXPECT_EQ(answers, 0) << "not inside the request";
        w.Step(1);
        EXPECT_EQ(answers, 0) << "a service takes its time";
        w.Step(1);
        EXPECT_EQ(answers, 1) << "one answer, none for the destroyed asker";
        EXPECT_EQ(success, c.success);
        // The expected text is only a part of the reason. An empty one is found in any string, so
        // the next check is what proves that a success reported no failure.
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        EXPECT_EQ(failure.empty(), c.failure.empty());
    }
}

} // namespace
