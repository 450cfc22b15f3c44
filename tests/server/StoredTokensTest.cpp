// The rate limits kept in the database take tokens by the same rule as the ones kept in memory.
#include "server/RateLimiter.h"
#include "server/TestStores.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

class StoredTokens : public ::testing::TestWithParam<std::string> {};

TEST_P(StoredTokens, AreTakenAsTheMemoryLimiterTakesThem) {
    ScratchFolder folder("stored-tokens");
    std::unique_ptr<server::Storage> store = MakeStore(GetParam(), folder);
    if (!store) {
        GTEST_SKIP() << GetParam() << " is not available here";
    }
    const double burst = 3;
    const double perSecond = 0.5;
    server::RateLimiter memory(burst, perSecond);
    struct Take {
        const char* key;
        double now;
    };
    // A burst, a wait, a refill part-way, a key of its own, a clock that went back, a long idle that
    // fills the bucket to its burst and no further.
    const Take takes[] = {{"a", 100},   {"a", 100}, {"a", 100}, {"a", 100}, {"a", 100.5},
                          {"b", 100.5}, {"a", 102}, {"a", 102}, {"a", 101}, {"a", 104},
                          {"a", 500},   {"a", 500}, {"a", 500}, {"a", 500}};
    for (const Take& take : takes) {
        int expected = memory.Take(take.key, take.now);
        EXPECT_EQ(store->TakeToken("test", take.key, burst, perSecond, take.now), expected)
            << take.key << " at " << take.now;
    }
    store->ForgetTokens("test", 1000);
    EXPECT_EQ(store->TakeToken("test", "a", 1, perSecond, 1000), 0) << "a forgotten bucket is full again";
    EXPECT_EQ(store->TakeToken("test", "a", 1, perSecond, 1000), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoredTokens, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

} // namespace
