#include "support/HeldLink.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies what either side sends to the other until one of them closes or `wake` is readable.
void pump(int a, int b, int wake)
{
    pollfd fds[3] = {{a, POLLIN, 0}, {b, POLLIN, 0}, {wake, POLLIN, 0}};
    char buffer[65536];
    for (;;) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[2].revents != 0)
            return;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0 || !writeAll(fds[1 - i].fd, buffer, n))
                return;
        }
    }
}

}  // namespace

HeldLink::HeldLink(int serverPort) : serverPort_(serverPort)
{
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("HeldLink: no pipe");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        throw std::runtime_error("HeldLink: cannot listen on 127.0.0.1");
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HeldLink::~HeldLink()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    const char x = 0;
    (void)!::write(wake_[1], &x, 1);
    acceptor_.join();
    for (std::thread& t : threads_)  // only the acceptor added to them, and it has ended
        t.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void HeldLink::holdFrom(int n)
{
    std::lock_guard lock(mutex_);
    holdFrom_ = n;
    released_ = false;
}

bool HeldLink::waitHeld(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return held_ >= count; });
}

void HeldLink::release()
{
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

void HeldLink::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        bool held;
        {
            std::lock_guard lock(mutex_);
            ++accepted_;
            held = holdFrom_ > 0 && accepted_ >= holdFrom_ && !released_;
            held_ += held ? 1 : 0;
        }
        changed_.notify_all();
        threads_.emplace_back([this, client, held] { pass(client, held); });
    }
}

void HeldLink::pass(int client, bool held)
{
    if (held) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return released_ || closing_; });
        if (closing_) {
            ::close(client);
            return;
        }
    }
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(serverPort_);
    if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
        pump(client, server, wake_[0]);
    if (server >= 0)
        ::close(server);
    ::close(client);
}
