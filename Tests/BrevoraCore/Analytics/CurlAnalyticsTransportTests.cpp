/*
 * Runs the curl transport against a real HTTPS server on the loopback address that plays a
 * scripted list of answers. The helpers turn the completion callback into a future, wait for it
 * with a limit, and split the outcome into a status or an error kind. The tests then compare that
 * outcome with the requests the server recorded, which shows what was sent as well as what was
 * reported.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "BrevoraCore/Analytics/AnalyticsBatch.hpp"
#include "BrevoraCore/Analytics/CurlAnalyticsTransport.hpp"
#include "Tests/Support/LoopbackHTTPSServer.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;
using namespace std::chrono_literals;
using Answer = LoopbackHTTPSServer::Answer;
using Kind = AnalyticsTransportError::Kind;

namespace {

// Far longer than any test waits: a request that ends is ended by what the test does, not by a time-out.
CurlAnalyticsTransport::Options trusting(const LoopbackHTTPSServer& server) {
    CurlAnalyticsTransport::Options options;
    options.connect = 120s;
    options.stall = 120s;
    options.total = 120s;
    // The test server's certificate is named as an authority here; with default options the same
    // server is refused, as a later test shows.
    options.certificateAuthorities = server.certificateFile();
    return options;
}

std::future<AnalyticsPostResult> post(AnalyticsTransport& transport, std::string body, std::string endpoint) {
    // The completion shares ownership of the promise, since it may run after this function has
    // returned. It must run once: a second set_value would throw.
    auto promise = std::make_shared<std::promise<AnalyticsPostResult>>();
    auto result = promise->get_future();
    transport.post(std::move(body), std::move(endpoint),
                   [promise](AnalyticsPostResult outcome) { promise->set_value(std::move(outcome)); });
    return result;
}

AnalyticsPostResult waitFor(std::future<AnalyticsPostResult> result) {
    // 60 s is half the 120 s limits set in trusting(), so a request that hangs is reported here
    // before its own time-out can end it and hide the fault.
    if (result.wait_for(60s) != std::future_status::ready) {
        ADD_FAILURE() << "The post never completed";
        return AnalyticsTransportError(Kind::failed, "no completion");
    }
    return result.get();
}

std::optional<int> statusOf(const AnalyticsPostResult& result) {
    // An error gives no value, so a comparison with an expected status fails with a readable
    // message instead of throwing.
    if (const auto* status = std::get_if<int>(&result)) return *status;
    return std::nullopt;
}

std::optional<Kind> errorOf(const AnalyticsPostResult& result) {
    if (const auto* error = std::get_if<AnalyticsTransportError>(&result)) return error->kind();
    return std::nullopt;
}

// A body over 1 MiB, the size from which curl would otherwise send "Expect: 100-continue" and wait for the
// server's go-ahead.
std::string largeBody() {
    std::vector<AnalyticsEnvelope> envelopes;
    // 1 MiB over 8000 envelopes is about 131 bytes each, which the encoded form has to exceed; the
    // test asserts the total before relying on it.
    for (int index = 0; index < 8000; ++index)
        envelopes.push_back({AnalyticsWord::constant("app_active"), UUID::random(), Date{789211800.25 + index},
                             UUID::random(), {{"index", AnalyticsValue::int_(index)}}});
    return AnalyticsBatch::encode(envelopes, "phc_0123456789abcdefGHIJ");
}

} // namespace

TEST(CurlAnalyticsTransport, PostsTheBodyOnceWithItsContentTypeAndNothingElseOfItsOwn) {
    TemporaryDirectory folder;
    LoopbackHTTPSServer server(folder.path(), {Answer::reply(200)});
    CurlAnalyticsTransport transport(trusting(server));
    const auto body = largeBody();
    // With a smaller body curl would not send "Expect" in any case, and the check for its absence
    // would prove nothing.
    ASSERT_GT(body.size(), 1024u * 1024u);

    EXPECT_EQ(statusOf(waitFor(post(transport, body, server.url("/batch/")))), 200);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/batch/");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    // An exact length and no Transfer-Encoding mean the body went out whole, not in chunks.
    EXPECT_EQ(requests[0].header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(requests[0].header("Expect"), std::nullopt);
    EXPECT_EQ(requests[0].header("Cookie"), std::nullopt);
    EXPECT_EQ(requests[0].header("Transfer-Encoding"), std::nullopt);
    // Compared as a bool so that a mismatch does not print two bodies of over 1 MiB.
    EXPECT_TRUE(requests[0].body == body);
}

TEST(CurlAnalyticsTransport, GivesBackEveryStatusAndKeepsNoCookies) {
    TemporaryDirectory folder;
    LoopbackHTTPSServer server(folder.path(), {Answer::reply(200, {{"Set-Cookie", "visitor=1; Path=/"}}),
                                               Answer::reply(404), Answer::reply(503, {}, "try later")});
    CurlAnalyticsTransport transport(trusting(server));
    // One transport serves the three posts, so a cookie kept from the first answer would show up
    // in the second request. Waiting for each result keeps the posts in step with the scripted
    // answers.
    for (const int status : {200, 404, 503})
        EXPECT_EQ(statusOf(waitFor(post(transport, "{}", server.url("/batch/")))), status);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].header("Cookie"), std::nullopt);
}

TEST(CurlAnalyticsTransport, GivesBackARedirectWithoutFollowingIt) {
    TemporaryDirectory folder;
    TemporaryDirectory elsewhereFolder;
    // This server would answer 200, so a followed redirect would change the status below as well
    // as the connection count.
    LoopbackHTTPSServer elsewhere(elsewhereFolder.path(), {Answer::reply(200)});
    LoopbackHTTPSServer server(folder.path(), {Answer::reply(307, {{"Location", elsewhere.url("/batch/")}})});
    CurlAnalyticsTransport transport(trusting(server));

    EXPECT_EQ(statusOf(waitFor(post(transport, "{}", server.url("/batch/")))), 307);
    EXPECT_EQ(elsewhere.connections(), 0u);
}

TEST(CurlAnalyticsTransport, EndsInAnErrorWhenNoHTTPAnswerComes) {
    const struct {
        const char* name;
        Answer answer;
        Kind kind;
    } cases[] = {
        {"no answer", Answer::silence(), Kind::timedOut},
        {"not HTTP", Answer::notHTTP(), Kind::badServerResponse},
        {"closed", Answer::close(), Kind::badServerResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory folder;
        LoopbackHTTPSServer server(folder.path(), {c.answer});
        auto options = trusting(server);
        // Shortened so that the silent server runs into a time-out within seconds, well inside the
        // 60 s of waitFor().
        options.stall = 1s;
        options.total = 3s;
        CurlAnalyticsTransport transport(options);
        EXPECT_EQ(errorOf(waitFor(post(transport, "{}", server.url("/batch/")))), c.kind);
        // The request did arrive, and a missing or unusable answer did not make the transport send
        // it again.
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST(CurlAnalyticsTransport, RefusesAServerItDoesNotTrustAndAnEndpointThatIsNotHTTPS) {
    TemporaryDirectory folder;
    LoopbackHTTPSServer server(folder.path(), {Answer::reply(200)});
    CurlAnalyticsTransport systemTrust;
    EXPECT_EQ(errorOf(waitFor(post(systemTrust, "{}", server.url("/batch/")))), Kind::failed);

    CurlAnalyticsTransport transport(trusting(server));
    const auto plain = "http://127.0.0.1:" + std::to_string(server.port()) + "/batch/";
    EXPECT_EQ(errorOf(waitFor(post(transport, "{}", plain))), Kind::failed);
    // Covers both posts: neither the untrusted connection nor the plain one got as far as a
    // request.
    EXPECT_TRUE(server.requests().empty());
}

TEST(CurlAnalyticsTransport, CancelEndsAHeldRequestAndTheWaitingOnesAtOnce) {
    TemporaryDirectory folder;
    LoopbackHTTPSServer server(folder.path(), {Answer::silence(), Answer::reply(200)});
    CurlAnalyticsTransport transport(trusting(server));

    auto held = post(transport, "{}", server.url("/batch/"));
    auto waiting = post(transport, "{}", server.url("/batch/"));
    // Cancelling before the first request has reached the server would not test a held one. The
    // second post is still waiting behind it at this point.
    ASSERT_TRUE(server.waitForRequests(1, 60s));
    transport.cancel();
    EXPECT_EQ(errorOf(waitFor(std::move(held))), Kind::cancelled);
    EXPECT_EQ(errorOf(waitFor(std::move(waiting))), Kind::cancelled);

    // A cancel ends what was posted before it, not what comes after.
    EXPECT_EQ(statusOf(waitFor(post(transport, "{}", server.url("/batch/")))), 200);
    // The held request and the last one. Had the waiting post gone out, it would have used up the
    // 200 and made the count three.
    EXPECT_EQ(server.requests().size(), 2u);
}
