// The HTTP server for a page served on 127.0.0.1 to the one person at this desk, hardened
// against the other local users and programs that can reach the port too. Every request is
// read through a bounded stream: its request line, headers and body together may take at most
// maxRequestBytes and must arrive within requestTimeout, or the connection is dropped, so no
// request can make the server hold more than a few kilobytes. A refused request (any answer
// of 400 or more) ends its connection before its body is read. At most maxReadingConnections
// connections may wait for a request at one time; one more pushes out the one that has waited
// longest, so slow or silent connections never take every worker from the real page; a
// connection that has carried the page's token is never pushed out by strangers.
//
// The limits are cpp-httplib's own where the Debian release (0.11.4) has them (body length,
// write timeout, thread count, requests per connection); the request line and header lengths,
// the whole-request deadline and the bound on waiting connections are this class's.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace dk {

struct LocalServerLimits {
    size_t maxRequestBytes = 16 * 1024;  // request line, headers and body of one request
    size_t maxBodyBytes = 8 * 1024;
    std::chrono::milliseconds requestTimeout{5000};    // from the wait for its first byte to its last
    std::chrono::milliseconds keepAliveTimeout{1000};  // an idle kept-alive connection is closed
    std::chrono::milliseconds writeTimeout{5000};
    size_t workers = 16;
    size_t maxReadingConnections = 6;  // fewer than workers: the rest stay free for answers
    size_t maxRequestsPerConnection = 100;
};

class LocalServer : public httplib::Server {
public:
    explicit LocalServer(LocalServerLimits limits = {});
    ~LocalServer() override;
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    const LocalServerLimits& Limits() const { return limits_; }
    // Connections dropped so far for a request too long or too slow, or pushed out as the
    // longest waiting; for tests and diagnostics.
    size_t DroppedConnections() const;
    // Tells the page's own requests (those carrying its token): a connection that has carried
    // one is never pushed out by connections that have not. Set before listening.
    void SetTrustedRequest(std::function<bool(const httplib::Request&)> isOwn) { trusted_ = std::move(isOwn); }

    struct Connections;  // the live connections, shared with their streams

private:
    bool process_and_close_socket(socket_t sock) override;

    LocalServerLimits limits_;
    std::unique_ptr<Connections> connections_;
    std::function<bool(const httplib::Request&)> trusted_;
};

}  // namespace dk
