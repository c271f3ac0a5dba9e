#include "support/SlowLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
    Clock::time_point due;
    std::string bytes;
};

// One connection through the link: what the client sent waits in `toServer` until it is due.
struct Pair {
    int client = -1;
    int server = -1;
    std::deque<Chunk> toServer;
    std::string toClient;
    bool answered = true;  // the server spoke last: the client's next bytes start a turn

    void close()
    {
        for (int fd : {client, server})
            if (fd >= 0) {
                ::shutdown(fd, SHUT_RDWR);
                ::close(fd);
            }
        client = server = -1;
    }
};

void nonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        nonBlocking(fd);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Reads what is there; false when the peer has gone.
bool readInto(int fd, std::string& out)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, size_t(n));
            continue;
        }
        if (n == 0)
            return false;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

// Writes what the socket takes; false when the peer has gone.
bool writeFrom(int fd, std::string& data)
{
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.erase(0, size_t(n));
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
}

}  // namespace

SlowLink::SlowLink(int targetPort, std::chrono::milliseconds delay) : targetPort_(targetPort), delay_(delay)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("SlowLink: cannot listen on loopback");
    nonBlocking(listener_);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

SlowLink::~SlowLink()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    (void)::write(wake_[1], "x", 1);
    thread_.join();
    for (int fd : {listener_, wake_[0], wake_[1]})
        ::close(fd);
}

void SlowLink::setDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

void SlowLink::changeAndWait(const std::function<void()>& change)
{
    std::unique_lock lock(mutex_);
    change();
    const unsigned mine = ++asked_;
    (void)::write(wake_[1], "x", 1);
    seenChange_.wait(lock, [&] { return seen_ >= mine; });
}

void SlowLink::hold(bool held)
{
    changeAndWait([&] { held_ = held; });
}

void SlowLink::cutAll()
{
    changeAndWait([&] { cut_ = true; });
}

void SlowLink::holdFrom(int n)
{
    changeAndWait([&] { holdFrom_ = n; });
}

bool SlowLink::waitHeld(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return seenChange_.wait_for(lock, timeout, [&] { return heldConnections_ >= count; });
}

void SlowLink::release()
{
    changeAndWait([&] {
        holdFrom_ = 0;
        release_ = true;
    });
}

void SlowLink::run()
{
    std::list<Pair> pairs;
    std::vector<int> heldClients;
    // A client's connection to the server behind the link; false when nothing listens there.
    const auto join = [&](int client) {
        const int server = connectTo(targetPort_);
        if (server < 0) {
            ::close(client);
            return;
        }
        pairs.push_back({client, server, {}, {}, true});
    };
    for (;;) {
        std::chrono::milliseconds delay;
        bool held;
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                break;
            if (cut_) {
                for (Pair& p : pairs)
                    p.close();
                pairs.clear();
                cut_ = false;
            }
            if (release_) {
                for (int c : heldClients)
                    join(c);
                heldClients.clear();
                release_ = false;
            }
            delay = delay_;
            held = held_;
            if (seen_ != asked_) {
                seen_ = asked_;
                seenChange_.notify_all();
            }
        }

        std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const auto now = Clock::now();
        auto next = Clock::time_point::max();
        for (Pair& p : pairs) {
            const bool due = !held && !p.toServer.empty() && p.toServer.front().due <= now;
            if (!held && !p.toServer.empty() && !due)
                next = std::min(next, p.toServer.front().due);
            fds.push_back({p.client, short(POLLIN | (!held && !p.toClient.empty() ? POLLOUT : 0)), 0});
            fds.push_back({p.server, short(POLLIN | (due ? POLLOUT : 0)), 0});
        }
        int timeout = -1;
        if (next != Clock::time_point::max())
            timeout = int(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
        ::poll(fds.data(), nfds_t(fds.size()), timeout);

        char drain[64];
        while (::read(wake_[0], drain, sizeof drain) > 0) {
        }
        if (fds[0].revents & POLLIN)
            for (int c; (c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                nonBlocking(c);
                const int number = ++connections_;
                {
                    std::lock_guard lock(mutex_);
                    if (holdFrom_ > 0 && number >= holdFrom_) {
                        heldClients.push_back(c);
                        ++heldConnections_;
                        seenChange_.notify_all();
                        continue;
                    }
                }
                join(c);  // nothing listening behind the link: closed, as a refused connection
            }

        const auto after = Clock::now();
        size_t i = 2;
        for (auto it = pairs.begin(); it != pairs.end(); i += 2) {
            Pair& p = *it;
            bool alive = true;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                std::string got;
                alive = readInto(p.client, got);
                if (!got.empty()) {
                    if (p.answered) {
                        p.toServer.push_back({after + delay, std::move(got)});
                        ++turns_;
                    } else if (!p.toServer.empty()) {
                        p.toServer.back().bytes += got;  // the same request, still on its way
                    } else {
                        p.toServer.push_back({after, std::move(got)});
                    }
                    p.answered = false;
                }
            }
            if (alive && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const size_t before = p.toClient.size();
                alive = readInto(p.server, p.toClient);
                if (p.toClient.size() > before)
                    p.answered = true;
                if (!alive && !held)
                    writeFrom(p.client, p.toClient);  // the server's last words still reach the client
            }
            if (alive && !held) {
                while (alive && !p.toServer.empty() && p.toServer.front().due <= after) {
                    alive = writeFrom(p.server, p.toServer.front().bytes);
                    if (!p.toServer.front().bytes.empty())
                        break;  // the socket is full: the rest goes when it drains
                    p.toServer.pop_front();
                }
                if (alive)
                    alive = writeFrom(p.client, p.toClient);
            }
            if (!alive) {
                p.close();
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Pair& p : pairs)
        p.close();
    for (int c : heldClients)
        ::close(c);
}
