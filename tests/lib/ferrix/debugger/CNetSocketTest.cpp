#include "debugger/CNetSocket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

using ferrix::debugger::CNetSocket;

/// Reads from fd in slices of sliceBytes with a pause after each, until stopAfter bytes arrived
/// or the stream ends; the bytes read.
std::size_t ReadInSlices(int fd, std::size_t sliceBytes, std::chrono::milliseconds pause,
                         std::size_t stopAfter)
{
    std::vector<char> slice(sliceBytes);
    std::size_t total = 0;
    while (total < stopAfter)
    {
        const ssize_t got = recv(fd, slice.data(), slice.size(), 0);
        if (got <= 0)
            break;
        total += static_cast<std::size_t>(got);
        std::this_thread::sleep_for(pause);
    }
    return total;
}

TEST(CNetSocketTest, AMessageIsSentWholeToAPeerThatKeepsReadingAndGivenUpWhenItStops)
{
    constexpr std::size_t MESSAGE_BYTES = 2 * 1024 * 1024;
    const std::vector<char> message(MESSAGE_BYTES, 'x');
    struct Case
    {
        const char* name;
        std::size_t readerStopsAfter;
        bool sentWhole;
    };
    // The steady reader takes about two seconds for the whole, twice the stall deadline.
    for (const Case& c : {Case{"steady reader", MESSAGE_BYTES, true},
                          Case{"reader that stops halfway", MESSAGE_BYTES / 2, false}})
    {
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        const int window = 64 * 1024;
        (void)setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &window, sizeof(window));
        (void)setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &window, sizeof(window));
        CNetSocket socket(fds[0]);
        socket.setNonBlock();
        std::size_t read = 0;
        std::thread reader([&] {
            read = ReadInSlices(fds[1], 64 * 1024, std::chrono::milliseconds(60),
                                c.readerStopsAfter);
        });
        const ferrix::core::u32 sent =
            socket.write(message.data(), static_cast<ferrix::core::u32>(message.size()), 1.0f);
        shutdown(fds[1], SHUT_RDWR);
        reader.join();
        close(fds[1]);
        if (c.sentWhole)
        {
            EXPECT_EQ(sent, MESSAGE_BYTES) << c.name;
            EXPECT_EQ(socket.getError(), 0) << c.name;
        }
        else
        {
            EXPECT_LT(sent, MESSAGE_BYTES) << c.name;
            EXPECT_EQ(socket.getError(), ETIMEDOUT) << c.name;
        }
    }
}

}  // namespace
