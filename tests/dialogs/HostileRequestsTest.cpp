// The settings page's server against other local programs that can reach its port: requests
// that never end or carry huge bodies are cut off after a few kilobytes, with the memory of
// the process staying where it was, and slow or silent connections cannot keep the real page
// from being served.
#include "dialogkit/BrowserPresenter.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The process's peak resident memory so far, in kB.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Sends head, then filler bytes up to total; returns how many bytes the server took before it
// dropped the connection (total when it never did).
size_t Flood(int port, const std::string& head, size_t total) {
    int fd = Connect(port);
    if (fd < 0) return 0;
    size_t sent = 0;
    if (SendAll(fd, head.data(), head.size())) {
        sent = head.size();
        const std::string chunk(64 * 1024, 'a');
        while (sent < total && SendAll(fd, chunk.data(), chunk.size())) sent += chunk.size();
    }
    close(fd);
    return sent;
}

class HostileRequests : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(presenter_.Start(error)) << error;
        host_ = "Host: 127.0.0.1:" + std::to_string(presenter_.Port()) + "\r\n";
    }
    void TearDown() override { presenter_.Finish(L"끝"); }

    bool PageServed(int timeoutSeconds) {
        httplib::Client client("127.0.0.1", presenter_.Port());
        client.set_connection_timeout(timeoutSeconds, 0);
        client.set_read_timeout(timeoutSeconds, 0);
        auto r = client.Get(("/state?since=0&t=" + presenter_.Token()).c_str());
        return r && r->status == 200 && r->body.find("\"version\"") != std::string::npos;
    }

    dk::BrowserPresenter presenter_;
    std::string host_;
};

}  // namespace

// Each request would hold 64 MB if the server kept reading it; it is dropped within a few
// megabytes of socket buffers, the process's peak memory stays within a few megabytes, and
// the page is still served afterwards.
TEST_F(HostileRequests, OverlongRequestsAreCutOff) {
    constexpr size_t kFlood = 64u << 20;
    const std::string token = presenter_.Token();
    const std::string length = "Content-Length: " + std::to_string(kFlood) + "\r\n";
    struct Case {
        const char* what;
        std::string head;
    };
    const Case cases[] = {
        {"request line without end", "GET /state?t=" + token + "&x="},
        {"header line without end", "GET /state?t=" + token + " HTTP/1.1\r\n" + host_ + "X-Long: "},
        {"endless headers", "GET /state?t=" + token + " HTTP/1.1\r\n" + host_},
        {"refused request's body", "POST /event HTTP/1.1\r\n" + host_ + length + "\r\n"},
        {"body past the limit", "POST /event?t=" + token + " HTTP/1.1\r\n" + host_ + length + "\r\n"},
    };
    ASSERT_TRUE(PageServed(5));
    const long before = PeakResidentKb();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string head = c.head;
        if (std::string(c.what) == "endless headers")
            for (int i = 0; i < 2000; ++i) head += "X-" + std::to_string(i) + ": 1\r\n";
        const size_t taken = Flood(presenter_.Port(), head, kFlood);
        EXPECT_LT(taken, kFlood / 2) << "the server read " << taken << " bytes";
        EXPECT_TRUE(PageServed(5));
    }
    const long growth = PeakResidentKb() - before;
    EXPECT_LT(growth, 8 * 1024) << "peak memory grew by " << growth << " kB";
}

// Forty connections that send a byte now and then, or nothing at all, and come back when
// dropped: the page's own requests are still answered within a second or two.
TEST_F(HostileRequests, SlowAndSilentConnectionsDoNotStarveThePage) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> attackers;
    const int port = presenter_.Port();
    for (int i = 0; i < 40; ++i) {
        const bool silent = i % 2 == 1;
        attackers.emplace_back([&, silent] {
            int fd = -1;
            while (!stop) {
                if (fd < 0) {
                    fd = Connect(port);
                    const std::string start = "GET /state?t=x HTTP/1.1\r\n" + host_;
                    if (fd >= 0 && !silent && !SendAll(fd, start.data(), start.size())) {
                        close(fd);
                        fd = -1;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                char byte;
                const bool dropped = fd >= 0 && (silent ? recv(fd, &byte, 1, MSG_DONTWAIT) == 0 : !SendAll(fd, "X", 1));
                if (dropped) {
                    close(fd);
                    fd = -1;
                }
            }
            if (fd >= 0) close(fd);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    int served = 0;
    for (int i = 0; i < 5; ++i) {
        if (PageServed(5)) ++served;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    stop = true;
    for (auto& t : attackers) t.join();
    EXPECT_EQ(served, 5);
}

// Eight local programs each holding five partial requests, dropped and back again at once: the
// page's own kept-alive connection, which has shown the token, is never the one pushed out, so
// every request of the page is answered.
TEST_F(HostileRequests, ChurnWithoutTheTokenDoesNotDropThePage) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> attackers;
    const int port = presenter_.Port();
    for (int i = 0; i < 8; ++i) {
        attackers.emplace_back([&] {
            int fds[5] = {-1, -1, -1, -1, -1};
            const std::string partial = "GET /state?t=x HTTP/1.1\r\n" + host_;
            while (!stop) {
                for (int& fd : fds) {
                    if (fd >= 0) {
                        close(fd);
                        fd = -1;
                    }
                    if (fd < 0) {
                        fd = Connect(port);
                        if (fd >= 0 && !SendAll(fd, partial.data(), partial.size())) {
                            close(fd);
                            fd = -1;
                        }
                    }
                }
            }
            for (int fd : fds)
                if (fd >= 0) close(fd);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    httplib::Client page("127.0.0.1", port);
    page.set_keep_alive(true);
    page.set_read_timeout(5, 0);
    int answered = 0;
    const int requests = 300;
    for (int i = 0; i < requests; ++i) {
        auto r = page.Get(("/state?since=0&t=" + presenter_.Token()).c_str());
        if (r && r->status == 200) ++answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 3));
    }
    stop = true;
    for (auto& t : attackers) t.join();
    EXPECT_EQ(answered, requests);
}
