// The bounded HTTP server: cpp-httplib parses and answers each request, but the connection's
// loop and the stream it reads from are ours, so that the bytes, the time and the number of
// waiting connections are bounded before the library sees anything.
#include "dialogkit/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>

namespace dk {

namespace {

using Clock = std::chrono::steady_clock;

// The status of the answer the current worker thread wrote last, and whether its request was
// one of the page's own (set by the logger).
thread_local int lastStatus = 0;
thread_local bool lastTrusted = false;

void AddressOf(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof(addr);
    int rc = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                  : getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    ip.clear();
    port = 0;
    if (rc != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

}  // namespace

// One live connection as the others see it.
struct Connection {
    int sock = -1;
    bool reading = false;  // blocked waiting for bytes from the client
    uint64_t readingSince = 0;
    bool pushedOut = false;
    bool trusted = false;  // has sent a request of the page's own (with its token)
};

struct LocalServer::Connections {
    std::mutex mutex;
    std::list<Connection> live;
    uint64_t clock = 0;
    size_t dropped = 0;
    size_t maxReading = 0;

    std::list<Connection>::iterator Add(int sock) {
        std::lock_guard<std::mutex> lock(mutex);
        live.push_back(Connection{sock});
        return std::prev(live.end());
    }
    void Remove(std::list<Connection>::iterator it) {
        std::lock_guard<std::mutex> lock(mutex);
        live.erase(it);
    }
    // The connection starts waiting for bytes; past the bound, the one waiting longest is shut
    // down, which wakes its worker and ends it. A connection that has carried the page's token
    // (its kept-alive connection) is never pushed out by one that has not: then the one
    // pushed out is the newcomer itself.
    void StartReading(Connection& self) {
        std::lock_guard<std::mutex> lock(mutex);
        self.reading = true;
        self.readingSince = ++clock;
        size_t reading = 0;
        Connection* oldest = nullptr;
        Connection* oldestStranger = nullptr;
        for (Connection& c : live) {
            if (!c.reading || c.pushedOut) continue;
            ++reading;
            if (&c == &self) continue;
            if (oldest == nullptr || c.readingSince < oldest->readingSince) oldest = &c;
            if (!c.trusted && (oldestStranger == nullptr || c.readingSince < oldestStranger->readingSince))
                oldestStranger = &c;
        }
        if (reading <= maxReading) return;
        Connection* out = oldestStranger ? oldestStranger : self.trusted ? oldest : &self;
        if (out == nullptr) return;
        out->pushedOut = true;
        ++dropped;
        shutdown(out->sock, SHUT_RDWR);
    }
    void StopReading(Connection& self) {
        std::lock_guard<std::mutex> lock(mutex);
        self.reading = false;
    }
    void Trust(Connection& self) {
        std::lock_guard<std::mutex> lock(mutex);
        self.trusted = true;
    }
    void CountDropped() {
        std::lock_guard<std::mutex> lock(mutex);
        ++dropped;
    }
};

namespace {

// A socket read through a small buffer, with a byte budget and a deadline per request.
class BoundedStream : public httplib::Stream {
public:
    BoundedStream(int sock, Connection& self, LocalServer::Connections& all, const LocalServerLimits& limits,
                  const std::atomic<socket_t>& listening)
        : sock_(sock), self_(self), all_(all), limits_(limits), listening_(listening) {}

    void BeginRequest() {
        consumed_ = 0;
        deadline_ = Clock::now() + limits_.requestTimeout;
        exceeded_ = false;
    }
    bool Exceeded() const { return exceeded_; }

    // Waits up to timeout for the next request's first byte; false when none came or the
    // server is stopping.
    bool WaitForRequest(std::chrono::milliseconds timeout) {
        if (begin_ < end_) return true;
        return Fill(Clock::now() + timeout);
    }

    bool is_readable() const override { return begin_ < end_ || Poll(POLLIN, 0) > 0; }
    bool is_writable() const override { return Poll(POLLOUT, 0) > 0; }

    ssize_t read(char* ptr, size_t size) override {
        if (consumed_ >= limits_.maxRequestBytes) {
            exceeded_ = true;
            return -1;
        }
        if (begin_ == end_ && !Fill(deadline_)) return -1;
        size_t n = std::min({size, end_ - begin_, limits_.maxRequestBytes - consumed_});
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        consumed_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        const auto deadline = Clock::now() + limits_.writeTimeout;
        size_t sent = 0;
        while (sent < size) {
            if (WaitUntil(POLLOUT, deadline) <= 0) return sent > 0 ? static_cast<ssize_t>(sent) : -1;
            ssize_t n = send(sock_, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return sent > 0 ? static_cast<ssize_t>(sent) : -1;
            sent += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(sent);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    int Poll(short events, int ms) const {
        pollfd p{sock_, events, 0};
        int rc = poll(&p, 1, ms);
        if (rc > 0 && (p.revents & (POLLERR | POLLNVAL)) != 0 && (p.revents & events) == 0) return -1;
        return rc;
    }

    // Polls in short slices so that a stopping server is noticed while waiting for a request
    // (an answer already made is still written out); 1 ready, 0 timed out, -1 error.
    int WaitUntil(short events, Clock::time_point deadline) const {
        while (true) {
            if (events == POLLIN && listening_ == INVALID_SOCKET) return -1;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return 0;
            int rc = Poll(events, static_cast<int>(std::min<long long>(left, 100)));
            if (rc < 0 && errno == EINTR) continue;
            if (rc != 0) return rc > 0 ? 1 : -1;
        }
    }

    bool Fill(Clock::time_point deadline) {
        all_.StartReading(self_);
        int ready = WaitUntil(POLLIN, deadline);
        all_.StopReading(self_);
        if (ready <= 0) {
            if (ready == 0) exceeded_ = true;
            return false;
        }
        ssize_t n;
        do {
            n = recv(sock_, buffer_, sizeof(buffer_), 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        begin_ = 0;
        end_ = static_cast<size_t>(n);
        return true;
    }

    int sock_;
    Connection& self_;
    LocalServer::Connections& all_;
    const LocalServerLimits& limits_;
    const std::atomic<socket_t>& listening_;
    char buffer_[4096];
    size_t begin_ = 0, end_ = 0;
    size_t consumed_ = 0;
    Clock::time_point deadline_;
    bool exceeded_ = false;
};

}  // namespace

LocalServer::LocalServer(LocalServerLimits limits)
    : limits_(limits), connections_(std::make_unique<Connections>()) {
    connections_->maxReading = std::max<size_t>(1, limits_.maxReadingConnections);
    const size_t workers = std::max<size_t>(limits_.workers, connections_->maxReading + 2);
    new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    set_payload_max_length(limits_.maxBodyBytes);
    // An answer's head and body go out as they are written: with Nagle's wait on the body and
    // the client's delayed acknowledgement each answer took some 40 ms on loopback.
    set_tcp_nodelay(true);
    set_keep_alive_max_count(limits_.maxRequestsPerConnection);
    const auto write = std::chrono::duration_cast<std::chrono::microseconds>(limits_.writeTimeout).count();
    set_write_timeout(write / 1000000, write % 1000000);
    set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        lastStatus = res.status;
        lastTrusted = res.status < 400 && trusted_ && trusted_(req);
    });
    // The connection ends after a refusal: tell the client, so it sends nothing more on it.
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        res.set_header("Connection", "close");
        return HandlerResponse::Unhandled;
    }));
}

LocalServer::~LocalServer() = default;

size_t LocalServer::DroppedConnections() const {
    std::lock_guard<std::mutex> lock(connections_->mutex);
    return connections_->dropped;
}

bool LocalServer::process_and_close_socket(socket_t sock) {
    auto self = connections_->Add(sock);
    bool ok = true;
    {
        BoundedStream stream(sock, *self, *connections_, limits_, svr_sock_);
        auto wait = limits_.requestTimeout;
        for (size_t count = limits_.maxRequestsPerConnection; count > 0; --count) {
            if (!stream.WaitForRequest(wait)) break;
            stream.BeginRequest();
            lastStatus = 0;
            lastTrusted = false;
            bool closed = false;
            ok = process_request(stream, count == 1, closed, nullptr);
            if (lastTrusted) connections_->Trust(*self);
            if (stream.Exceeded()) connections_->CountDropped();
            // A refused or malformed request says nothing about what follows it: its body is
            // not read as the next request.
            if (!ok || closed || lastStatus >= 400) break;
            wait = limits_.keepAliveTimeout;
        }
    }
    connections_->Remove(self);
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return ok;
}

}  // namespace dk
