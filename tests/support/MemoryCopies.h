#pragma once

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace testing_support
{

/// The places in this process's writable private memory (its heap and every anonymous mapping,
/// the stacks aside) that hold text, read through /proc/self/mem into a mapping of its own that
/// is not searched; their regions' names. text should lie outside that memory (a literal).
inline std::vector<std::string> CopiesInMemory(std::string_view text)
{
    constexpr unsigned long MAX_REGION_BYTES = 1ul << 30;
    constexpr std::size_t WINDOW_BYTES = 1 << 20;
    void* window =
        mmap(nullptr, WINDOW_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const auto own = reinterpret_cast<unsigned long>(window);
    std::vector<std::string> copies;
    std::ifstream maps("/proc/self/maps");
    const int memory = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    for (std::string line; std::getline(maps, line) && memory >= 0 && window != MAP_FAILED;)
    {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, name;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        const std::size_t dash = range.find('-');
        const unsigned long start = std::stoul(range.substr(0, dash), nullptr, 16);
        const unsigned long end = std::stoul(range.substr(dash + 1), nullptr, 16);
        // The sanitizer's shadow is reserved in terabytes that hold no program data.
        if (permissions.rfind("rw", 0) != 0 || name.rfind("[stack", 0) == 0 ||
            (!name.empty() && name != "[heap]") || end - start > MAX_REGION_BYTES ||
            (own >= start && own < end))
        {
            continue;
        }
        char* bytes = static_cast<char*>(window);
        for (unsigned long at = start; at < end; at += WINDOW_BYTES - text.size())
        {
            const ssize_t got =
                pread(memory, bytes, std::min<unsigned long>(WINDOW_BYTES, end - at),
                      static_cast<off_t>(at));
            if (got <= 0)
            {
                break;
            }
            const std::string_view seen(bytes, static_cast<std::size_t>(got));
            for (std::size_t found = seen.find(text); found != std::string_view::npos;
                 found = seen.find(text, found + 1))
            {
                copies.push_back((name.empty() ? "anonymous " : name + " ") + range);
            }
            if (static_cast<unsigned long>(got) < WINDOW_BYTES)
            {
                break;
            }
        }
    }
    if (memory >= 0)
    {
        close(memory);
    }
    if (window != MAP_FAILED)
    {
        munmap(window, WINDOW_BYTES);
    }
    return copies;
}

}  // namespace testing_support
