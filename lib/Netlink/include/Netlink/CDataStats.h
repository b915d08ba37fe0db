#pragma once

#include "Netlink/CNetAllocator.h"
#include "Netlink/CNetMutex.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <map>

/// Samples of one statistic keyed by the processor clock at insertion; the oldest keys go once
/// more than MAX_SAMPLES are held. Written on one thread only.
template <typename T>
class CDataStats
{
public:
    static constexpr std::size_t MAX_SAMPLES = 500;

    /// Stores a sample, then trims the store to MAX_SAMPLES.
    void AddSample(T value)
    {
        m_lock.LockWrite();
        m_samples[std::clock()] = value;
        while (m_samples.size() > MAX_SAMPLES)
        {
            m_samples.erase(m_samples.begin());
        }
        m_lock.UnlockWrite();
    }
    [[nodiscard]] std::size_t GetSampleCount() const { return m_samples.size(); }

private:
    using Entry = std::pair<const std::clock_t, T>;

    CReadWriteLock m_lock;
    std::map<std::clock_t, T, std::less<std::clock_t>, CNetAllocator<Entry>> m_samples;
};
