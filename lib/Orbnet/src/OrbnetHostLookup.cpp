#include "OrbnetHostLookup.h"

#include "Orbnet/OrbnetHostCache.h"

OrbnetHostLookup::OrbnetHostLookup(OrbnetHostCache& cache, const std::string& name)
    : m_thread(
          [this, &cache, name]
          {
              m_resolved = cache.Resolve(name.c_str(), m_entry);
              m_done.store(true, std::memory_order_release);
          })
{
}

OrbnetHostLookup::~OrbnetHostLookup()
{
    m_thread.join();
}

bool OrbnetHostLookup::GetAnswer(OrbnetHostEntry& entry) const
{
    if (!IsDone() || !m_resolved)
    {
        return false;
    }
    entry = m_entry;
    return true;
}
