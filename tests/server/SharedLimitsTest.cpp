// Two server processes on one PostgreSQL database (here, two servers with stores of their own in this
// process) share their limits: a player or an address gets no more from both than from one.
#include "server/PostgresCluster.h"
#include "server/PostgresStorage.h"
#include "server/ServerHarness.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;
using nlohmann::json;

namespace {

TEST(PostgresSharedLimits, TwoServersOnOneDatabaseCountAgainstTheSameLimits) {
    PostgresCluster* cluster = PostgresCluster::Get();
    ASSERT_TRUE(cluster) << PostgresCluster::Why();
    std::string address = cluster->NewDatabase();
    server::PostgresStorage firstStore(address, 8);
    firstStore.Migrate();
    server::PostgresStorage secondStore(address, 8);
    secondStore.Migrate(); // a second migrator finds the schema current
    EXPECT_EQ(firstStore.AddressSalt(), secondStore.AddressSalt());
    server::ServerConfig config;
    config.newPlayersPerAddressPerHour = 2;
    config.requestsPerPlayerPerMinute = 4;
    TestServer first(firstStore, config);
    TestServer second(secondStore, config);

    Http ada(first.port);
    ada.SignUp("Ada");
    Http bob(second.port);
    bob.SignUp("Bob");
    Answer third = Http(first.port).Json("POST", "/v1/players", {{"name", "Cy"}});
    EXPECT_EQ(third.status, 429) << "the address made two players, one on each server";
    EXPECT_EQ(third.body["error"], "rate_limited");

    // Ada's four requests a minute, taken from both servers.
    Http adaElsewhere(second.port);
    adaElsewhere.auth = ada.auth;
    EXPECT_EQ(ada.Send("GET", "/v1/players/me").status, 200);
    EXPECT_EQ(adaElsewhere.Send("GET", "/v1/players/me").status, 200);
    EXPECT_EQ(ada.Send("GET", "/v1/players/me").status, 200);
    EXPECT_EQ(adaElsewhere.Send("GET", "/v1/players/me").status, 200);
    Answer limited = adaElsewhere.Send("GET", "/v1/players/me");
    EXPECT_EQ(limited.status, 429);
    EXPECT_TRUE(limited.headers.count("Retry-After"));
    EXPECT_EQ(bob.Send("GET", "/v1/players/me").status, 200) << "another player's bucket is its own";
    first.Advance(60);
    EXPECT_EQ(ada.Send("GET", "/v1/players/me").status, 200) << "a minute later the bucket is full again";
}

} // namespace
