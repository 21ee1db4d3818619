// The libcurl client against the fake server on 127.0.0.1: what goes out,
// what counts as an answer, the time limits, keep-alive and abort.
#include <gtest/gtest.h>

#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/http/http.h"
#include "support/fakehttpserver.h"

using namespace tl;
using tl::test::FakeHttpServer;
using tl::test::SilentLookup;

namespace {

using Clock = std::chrono::steady_clock;
long msSince(Clock::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

http::Request rq(const FakeHttpServer& s, const std::string& target, int connectMs = 2000, int totalMs = 5000) {
  http::Request r;
  r.url = s.url(target);
  r.connectTimeoutMs = connectMs;
  r.totalTimeoutMs = totalMs;
  return r;
}

// A port on 127.0.0.1 where nobody listens.
int refusedPort() {
  FakeHttpServer s;
  const int p = s.port();
  s.stop();
  return p;
}

}  // namespace

TEST(Http, GetSendsTheTargetAndConnectionHeaderAndReturnsTheBodyBytes) {
  FakeHttpServer s;
  const std::string bytes("a\0b\xff", 4);
  s.push(FakeHttpServer::answer(bytes));
  auto c = http::makeCurlClient();
  http::Request r = rq(s, "/V2/http.svc/Translate?appId=X&text=a+b%26c");
  r.connection = "keep-alive";
  const http::Response res = c->get(r);
  ASSERT_TRUE(res.ok) << res.error;
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, bytes);
  const auto seen = s.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].requestLine, "GET /V2/http.svc/Translate?appId=X&text=a+b%26c HTTP/1.1");
  EXPECT_EQ(seen[0].headers.at("connection"), "keep-alive");
  EXPECT_EQ(seen[0].headers.at("host"), s.hostPort());
}

TEST(Http, NonSuccessStatusesAreFailuresWithTheirStatus) {
  FakeHttpServer s;
  auto c = http::makeCurlClient();
  for (int status : {404, 429, 500, 503, 302}) {
    s.push(FakeHttpServer::answer("body", status));
    const http::Response res = c->get(rq(s, "/x"));
    EXPECT_FALSE(res.ok) << status;
    EXPECT_TRUE(res.answered) << status;
    EXPECT_EQ(res.status, status);
    EXPECT_TRUE(res.body.empty()) << status;
  }
  // An empty 2xx body is still a success of the transfer.
  s.push(FakeHttpServer::answer("", 200));
  const http::Response res = c->get(rq(s, "/x"));
  EXPECT_TRUE(res.ok);
  EXPECT_TRUE(res.body.empty());
}

TEST(Http, TransportFailuresGiveNoAnswer) {
  auto c = http::makeCurlClient();
  http::Request r;
  r.url = "http://127.0.0.1:" + std::to_string(refusedPort()) + "/x";
  http::Response res = c->get(r);
  EXPECT_FALSE(res.ok);
  EXPECT_FALSE(res.answered);
  EXPECT_FALSE(res.error.empty());

  FakeHttpServer s;
  s.push(FakeHttpServer::close());  // connection closed without an answer
  res = c->get(rq(s, "/x"));
  EXPECT_FALSE(res.ok);
  EXPECT_FALSE(res.answered);

  s.push(FakeHttpServer::answer("garbage"));
  // Not an HTTP URL at all: refused without touching the network.
  r.url = "file:///etc/passwd";
  res = c->get(r);
  EXPECT_FALSE(res.ok);
}

TEST(Http, ASilentServerIsCutAtTheTotalLimit) {
  FakeHttpServer s;
  s.push(FakeHttpServer::silent());
  auto c = http::makeCurlClient();
  const auto t0 = Clock::now();
  const http::Response res = c->get(rq(s, "/x", 300, 700));
  const long ms = msSince(t0);
  EXPECT_FALSE(res.ok);
  EXPECT_FALSE(res.answered);
  EXPECT_GE(ms, 600);
  EXPECT_LT(ms, 3000);
}

TEST(Http, ABodyAboveTheLimitIsAFailure) {
  FakeHttpServer s;
  s.push(FakeHttpServer::answer(std::string(70000, 'x')));
  s.push(FakeHttpServer::answer(std::string(100, 'y')));
  auto c = http::makeCurlClient();
  http::Request r = rq(s, "/x");
  r.maxBodyBytes = 65536;
  http::Response res = c->get(r);
  EXPECT_FALSE(res.ok);
  EXPECT_TRUE(res.tooLarge);
  EXPECT_TRUE(res.body.empty());
  res = c->get(r);  // the client goes on working
  EXPECT_TRUE(res.ok);
  EXPECT_EQ(res.body, std::string(100, 'y'));
}

TEST(Http, OneClientKeepsItsConnectionAndResetDropsIt) {
  FakeHttpServer s;
  auto c = http::makeCurlClient();
  http::Request r = rq(s, "/x");
  r.connection = "keep-alive";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(c->get(r).ok);
  EXPECT_EQ(s.connections(), 1);
  c->reset();
  ASSERT_TRUE(c->get(r).ok);
  EXPECT_EQ(s.connections(), 2);
}

TEST(Http, AbortEndsARunningRequestAtOnceAndRefusesLaterOnes) {
  FakeHttpServer s;
  s.push(FakeHttpServer::silent());
  auto c = http::makeCurlClient();
  http::Response res;
  Clock::time_point ended;
  std::thread t([&] {
    res = c->get(rq(s, "/x", 2000, 30000));
    ended = Clock::now();
  });
  ASSERT_TRUE(s.waitForRequests(1, 5000));
  const auto t0 = Clock::now();
  c->abort();
  t.join();
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - t0).count(), 500);
  EXPECT_TRUE(res.aborted);
  EXPECT_FALSE(res.ok);
  const int before = s.requestCount();
  EXPECT_TRUE(c->get(rq(s, "/x")).aborted);
  EXPECT_EQ(s.requestCount(), before);
}

namespace {

// A listener on 127.0.0.1 whose queue is full: a further connect gets no
// answer to its SYN and stays in the connect phase.
struct FullListener {
  int fd = -1;
  int port = 0;
  std::vector<int> queued;
  FullListener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 0) != 0) return;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    for (int i = 0; i < 8; ++i) {  // until a connect is left without an answer
      const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      queued.push_back(c);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      pollfd p{c, POLLOUT, 0};
      if (::poll(&p, 1, 300) == 0) return;
    }
    port = 0;
  }
  ~FullListener() {
    for (int c : queued) ::close(c);
    if (fd >= 0) ::close(fd);
  }
};

// Runs get() on its own thread, aborts it after `before` (or once `ready`
// says so) and gives the milliseconds from abort() to get()'s return.
template <class Ready>
long abortAfter(http::Client& c, const http::Request& r, Ready ready, http::Response* out) {
  Clock::time_point ended;
  std::thread t([&] {
    *out = c.get(r);
    ended = Clock::now();
  });
  ready();
  const auto t0 = Clock::now();
  c.abort();
  t.join();
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(ended - t0).count());
}

}  // namespace

// A name server that never answers, a connect that is never accepted: an
// abort ends the transfer at once in either phase, and a time limit ends it
// at its time; nothing of the transfer stays behind but the system's lookup
// itself, which ends when the lookup does.
TEST(Http, AbortAndTimeLimitsEndTheLookupAndTheConnectAtOnce) {
  const int threadsBefore = test::threadCount();
  http::Request r;
  r.url = SilentLookup::url("/x");
  r.connectTimeoutMs = 30000;
  r.totalTimeoutMs = 30000;
  http::Response res;
  {
    auto c = http::makeCurlClient();
    const long ms = abortAfter(*c, r, [] { ASSERT_TRUE(SilentLookup::waitForHeld(1, 5000)); }, &res);
    EXPECT_LT(ms, 500) << "abort while the host name is looked up";
    RecordProperty("lookupAbortMs", int(ms));
    EXPECT_TRUE(res.aborted);
  }
  {
    auto c = http::makeCurlClient();
    r.connectTimeoutMs = 300;
    const auto t0 = Clock::now();
    res = c->get(r);
    const long limitMs = msSince(t0);
    EXPECT_LT(limitMs, 1500) << "the connect limit covers the lookup";
    RecordProperty("lookupLimitMs", int(limitMs));
    EXPECT_FALSE(res.ok);
    EXPECT_FALSE(res.aborted);
  }
  SilentLookup::release();
  EXPECT_TRUE(test::waitForThreadsAtMost(threadsBefore, 5000))
      << test::threadCount() << " threads, " << threadsBefore << " before";

  FullListener l;
  ASSERT_NE(l.port, 0) << "no listener with a full queue";
  r.url = "http://127.0.0.1:" + std::to_string(l.port) + "/x";
  r.connectTimeoutMs = 30000;
  auto c = http::makeCurlClient();
  const long ms = abortAfter(*c, r, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }, &res);
  EXPECT_LT(ms, 500) << "abort while connecting";
  RecordProperty("connectAbortMs", int(ms));
  EXPECT_TRUE(res.aborted);
  EXPECT_FALSE(res.answered);
}

TEST(Http, LibraryVersionNamesLibcurl) {
  EXPECT_NE(http::libraryVersion().find("libcurl"), std::string::npos);
}
