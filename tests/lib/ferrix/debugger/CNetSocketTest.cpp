#include "debugger/CNetSocket.h"

#include "support/BlockedTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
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

// Writes queue what the peer has not taken and never wait: a peer that keeps reading gets every
// byte through the frames' flushes, one that stops is given up once its queue would pass the
// bound; no write or flush takes longer than a frame may. A call's length is what it would take
// on an idle machine (its wall time less the time it was held back for a processor), so a loaded
// machine does not stretch it while a call that waits for the peer is seen.
TEST(CNetSocketTest, WritesNeverWaitAndAPeerThatStopsReadingIsGivenUpAtTheQueuesBound)
{
    constexpr std::size_t MESSAGE_BYTES = 2 * 1024 * 1024;
    constexpr auto MAX_CALL = std::chrono::milliseconds(50);
    // A write that waits for a peer that stopped reading would wait for ever: past this the
    // peer's end is shut so the test ends and reports it.
    constexpr auto RELEASE_AFTER = std::chrono::seconds(10);
    const std::vector<char> message(MESSAGE_BYTES, 'x');
    struct Case
    {
        const char* name;
        std::size_t readerStopsAfter;
        bool sentWhole;
    };
    for (const Case& c : {Case{"steady reader", 4 * MESSAGE_BYTES, true},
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
        std::promise<void> writerDone;
        std::thread reader(
            [&, done = writerDone.get_future()]
            {
                read = ReadInSlices(fds[1], 64 * 1024, std::chrono::milliseconds(5),
                                    c.readerStopsAfter);
                static_cast<void>(done.wait_for(RELEASE_AFTER));
                shutdown(fds[1], SHUT_RDWR);
            });
        // Frames of 5 ms: the steady reader is sent four messages, the other one message a frame
        // until it is given up.
        using Clock = std::chrono::steady_clock;
        Clock::duration longest{};
        int written = 0;
        bool open = true;
        const Clock::time_point start = Clock::now();
        while (open && Clock::now() - start < std::chrono::seconds(30) &&
               (!c.sentWhole || written < 4 || socket.getQueuedBytes() > 0))
        {
            const testing_support::UnheldTime call;
            open = (!c.sentWhole || written < 4)
                       ? socket.write(message.data(), static_cast<ferrix::core::u32>(MESSAGE_BYTES))
                       : socket.flush();
            longest = std::max<Clock::duration>(longest, call.Elapsed());
            written += open ? 1 : 0;
            EXPECT_LE(socket.getQueuedBytes(), CNetSocket::MAX_QUEUED_BYTES) << c.name;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        writerDone.set_value();
        reader.join();
        close(fds[1]);
        EXPECT_LT(longest, MAX_CALL) << c.name;
        if (c.sentWhole)
        {
            EXPECT_EQ(read, 4 * MESSAGE_BYTES) << c.name;
            EXPECT_EQ(socket.getError(), 0) << c.name;
        }
        else
        {
            EXPECT_FALSE(open) << c.name;
            EXPECT_EQ(socket.getError(), ENOBUFS) << c.name;
            EXPECT_GE(static_cast<std::size_t>(written) * MESSAGE_BYTES,
                      std::size_t{CNetSocket::MAX_QUEUED_BYTES} - MESSAGE_BYTES)
                << c.name << ": given up only once the queue is full";
        }
    }
}

}  // namespace
