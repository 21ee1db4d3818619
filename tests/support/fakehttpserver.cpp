/*
 * A loopback HTTP server runs on one background thread. The thread polls a wake pipe, the
 * listening socket and each open connection, cuts out each request head, records it under m_, and
 * answers with the next scripted reply or the default. Test threads push replies and read the
 * records under the same mutex, and cv_ wakes waitForRequests after each request is recorded. stop
 * writes a byte to the pipe so poll returns, then the thread closes every socket and ends. The
 * rest makes getaddrinfo hold lookups of SilentLookup::kHost until release() or 10 s, and counts
 * the process's threads from /proc.
 */
#include "support/fakehttpserver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tl::test {

namespace {

using Clock = std::chrono::steady_clock;

// The state of one connection: in holds bytes received but not yet parsed, and out holds the built
// answer until due passes.
struct Conn {
  int fd = -1;
  std::string in;
  bool silent = false;           // stays open, never answers again
  bool pending = false;          // an answer waits for its time
  Clock::time_point due;
  std::string out;
};

// Lowers ASCII letters only, so header names are stored in one case.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Any status not listed gets the reason "Status".
std::string reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Loops over partial sends and retries on EINTR; on any other error or a zero result it stops
// quietly. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
void sendAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    done += size_t(n);
  }
}

}  // namespace

// Port 0 lets the system pick the port, which getsockname then reads back. The thread starts last,
// once the socket, the pipe and the default reply are ready.
FakeHttpServer::FakeHttpServer() {
  default_ = answer("<string>ok</string>");
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket");
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0)
    throw std::runtime_error("bind/listen");
  socklen_t len = sizeof a;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // The pipe is non-blocking, so the single wake write in stop cannot hang.
  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
  thread_ = std::thread([this] { run(); });
}

FakeHttpServer::~FakeHttpServer() {
  stop();
  if (wakePipe_[0] >= 0) ::close(wakePipe_[0]);
  if (wakePipe_[1] >= 0) ::close(wakePipe_[1]);
}

// The exchange lets only the first caller write the wake byte. Later callers, such as the
// destructor after an explicit stop, only join if the thread is still joinable.
void FakeHttpServer::stop() {
  if (stopping_.exchange(true)) {
    if (thread_.joinable()) thread_.join();
    return;
  }
  const char c = 'x';
  [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], &c, 1);
  if (thread_.joinable()) thread_.join();
}

void FakeHttpServer::push(Reply r) {
  std::lock_guard<std::mutex> lock(m_);
  script_.push_back(std::move(r));
}

void FakeHttpServer::setDefault(Reply r) {
  std::lock_guard<std::mutex> lock(m_);
  default_ = std::move(r);
}

std::vector<FakeHttpServer::Seen> FakeHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(m_);
  return seen_;
}

int FakeHttpServer::requestCount() const {
  std::lock_guard<std::mutex> lock(m_);
  return int(seen_.size());
}

// The predicate is checked under the lock before waiting, so requests already recorded count too.
bool FakeHttpServer::waitForRequests(int n, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return int(seen_.size()) >= n; });
}

void FakeHttpServer::run() {
  std::vector<Conn> conns;
  while (!stopping_.load()) {
    std::vector<pollfd> fds;
    fds.push_back({wakePipe_[0], POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    for (const Conn& c : conns) fds.push_back({c.fd, POLLIN, 0});
    // Waits 200 ms by default. The wait drops to 0 when a connection already holds a complete head
    // it can answer (a second request that came with the first), and it is cut to the nearest
    // delayed answer otherwise; for example, an answer due in 50 ms gives 50.
    int timeout = 200;
    const auto now = Clock::now();
    for (const Conn& c : conns)
      if (!c.pending && !c.silent && c.in.find("\r\n\r\n") != std::string::npos) timeout = 0;
      else if (c.pending) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(c.due - now).count();
        timeout = std::max<int>(0, std::min<int>(timeout, int(ms)));
      }
    ::poll(fds.data(), fds.size(), timeout);
    // Any event on the wake pipe means stop.
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        ++connections_;
        Conn c;
        c.fd = fd;
        conns.push_back(std::move(c));
      }
    }
    std::vector<size_t> gone;
    for (size_t k = 0; k < conns.size(); ++k) {
      Conn& c = conns[k];
      // A connection accepted in this round has no poll entry yet.
      const short rev = k + 2 < fds.size() ? fds[k + 2].revents : 0;
      if (rev & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        // Zero means the peer closed, and a negative result means an error; either way the
        // connection is closed at the end of the round.
        if (n <= 0) {
          gone.push_back(k);
          continue;
        }
        c.in.append(buf, size_t(n));
      }
      // One request at a time per connection (no pipelining needed).
      if (!c.pending && !c.silent) {
        const size_t end = c.in.find("\r\n\r\n");
        if (end != std::string::npos) {
          const std::string head = c.in.substr(0, end);
          c.in.erase(0, end + 4);
          Seen s;
          // The request line ends at the first CRLF, and the target lies between its first and
          // last space: "GET /a?b HTTP/1.1" gives "/a?b".
          size_t lineEnd = head.find("\r\n");
          s.requestLine = head.substr(0, lineEnd);
          const size_t sp1 = s.requestLine.find(' ');
          const size_t sp2 = s.requestLine.rfind(' ');
          if (sp1 != std::string::npos && sp2 > sp1) s.target = s.requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
          // Each later line is a header. Lines without a colon are skipped, leading spaces are
          // trimmed from the value, and a repeated name keeps its last value.
          while (lineEnd != std::string::npos) {
            const size_t from = lineEnd + 2;
            lineEnd = head.find("\r\n", from);
            const std::string line = head.substr(from, lineEnd == std::string::npos ? std::string::npos : lineEnd - from);
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            s.headers[lower(line.substr(0, colon))] = value;
          }
          // Replies leave the script in the order they were pushed, and the default is used only
          // when the script is empty.
          Reply r;
          {
            std::lock_guard<std::mutex> lock(m_);
            seen_.push_back(std::move(s));
            if (!script_.empty()) {
              r = script_.front();
              script_.pop_front();
            } else {
              r = default_;
            }
          }
          // Notified after the lock is released, so waiters can take the mutex at once.
          cv_.notify_all();
          // Close drops the connection without an answer. Silent keeps it open and never answers;
          // bytes that arrive later are read but not parsed.
          if (r.mode == Mode::Close) {
            gone.push_back(k);
            continue;
          }
          if (r.mode == Mode::Silent) {
            c.silent = true;
            continue;
          }
          c.out = "HTTP/1.1 " + std::to_string(r.status) + " " + reasonOf(r.status) +
                  "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                  std::to_string(r.body.size()) + "\r\n\r\n" + r.body;
          c.pending = true;
          // A delayed answer is sent in the first round at or after due, which the poll timeout
          // above brings close to its time.
          c.due = Clock::now() + std::chrono::milliseconds(r.delayMs);
        }
      }
      if (c.pending && Clock::now() >= c.due) {
        sendAll(c.fd, c.out);
        c.out.clear();
        c.pending = false;
      }
    }
    // Erased from the back so the indexes still to be erased stay valid.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
      ::close(conns[*it].fd);
      conns.erase(conns.begin() + long(*it));
    }
  }
  for (Conn& c : conns) ::close(c.fd);
  ::close(listenFd_);
  listenFd_ = -1;
}

}  // namespace tl::test

// ---- The silent name server ------------------------------------------------

namespace tl::test {

namespace {

// Shared by every held lookup. held counts the waiters, and each release bumps generation.
struct Held {
  std::mutex m;
  std::condition_variable cv;
  int held = 0;
  unsigned generation = 0;
};

Held& lookups() {
  static Held* h = new Held;  // outlives every lookup thread
  return *h;
}

// A lookup of the silent host: held until release() or 10 s.
int holdLookup() {
  // Captures the current generation, then waits until release changes it or 10 s pass. Either way
  // the lookup fails with EAI_AGAIN. Both changes to held notify, which wakes waitForHeld.
  Held& h = lookups();
  std::unique_lock<std::mutex> lock(h.m);
  const unsigned gen = h.generation;
  ++h.held;
  h.cv.notify_all();
  h.cv.wait_for(lock, std::chrono::seconds(10), [&] { return h.generation != gen; });
  --h.held;
  h.cv.notify_all();
  return EAI_AGAIN;
}

}  // namespace

int SilentLookup::held() {
  Held& h = lookups();
  std::lock_guard<std::mutex> lock(h.m);
  return h.held;
}

bool SilentLookup::waitForHeld(int n, int timeoutMs) {
  Held& h = lookups();
  std::unique_lock<std::mutex> lock(h.m);
  return h.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return h.held >= n; });
}

// Bumping generation frees every lookup already waiting. Lookups that start later capture the new
// value and are held again.
void SilentLookup::release() {
  Held& h = lookups();
  std::lock_guard<std::mutex> lock(h.m);
  ++h.generation;
  h.cv.notify_all();
}

// Counts the entries of /proc/self/task, skipping "." and ".."; it gives 0 if the directory cannot
// be opened.
int threadCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n;
}

// Checks every 10 ms until the count is low enough or the deadline passes.
bool waitForThreadsAtMost(int n, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (threadCount() <= n) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace tl::test

// The test programs' getaddrinfo: the silent host is held, every other name
// goes to the C library's.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
  // The name must match kHost exactly to be held. The C library's own function is found once
  // through RTLD_NEXT, and EAI_FAIL is returned if it cannot be found.
  if (node && std::strcmp(node, tl::test::SilentLookup::kHost) == 0) return tl::test::holdLookup();
  using Fn = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  static Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return real ? real(node, service, hints, res) : EAI_FAIL;
}
