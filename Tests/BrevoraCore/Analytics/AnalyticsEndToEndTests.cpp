#include "AnalyticsClientSupport.hpp"
#include "BrevoraCore/Analytics/AnalyticsBatch.hpp"
#include "BrevoraCore/Analytics/CurlAnalyticsTransport.hpp"
#include "Tests/Support/LoopbackHTTPSServer.hpp"

#include <chrono>
#include <gtest/gtest.h>

using namespace brevora;
using namespace brevora::testing;
using namespace std::chrono_literals;
using Answer = LoopbackHTTPSServer::Answer;

TEST(AnalyticsEndToEnd, TwentyCapturesReachTheServerAsOneBatchAndARefusedOneIsRetried) {
    ClientWorld world;
    LoopbackHTTPSServer server(world.folder.path(), {Answer::reply(500), Answer::reply(200)});
    CurlAnalyticsTransport::Options options;
    options.certificateAuthorities = server.certificateFile();
    auto setup = world.setup();
    setup.sender = Analytics::Sender{*AnalyticsConfig::make(testToken, server.url("")),
                                     std::make_shared<CurlAnalyticsTransport>(options)};
    auto client = Analytics::make(setup);

    for (int index = 0; index < 20; ++index)
        client->capture(AnalyticsEvent::agentDisconnected(index % 2 ? Agent::codex : Agent::cursor));
    const auto envelopes = client->queue();
    ASSERT_TRUE(world.runUntil([&] { return client->failures() == 1; }));
    EXPECT_EQ(client->queue(), envelopes);

    world.scheduler->advance(60);
    ASSERT_TRUE(world.runUntil([&] { return client->queue().empty(); }));
    EXPECT_EQ(client->failures(), 0);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto body = AnalyticsBatch::encode(envelopes, testToken);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/batch/");
        EXPECT_EQ(request.body, body);
    }
    ASSERT_TRUE(world.settle(*client));
}
