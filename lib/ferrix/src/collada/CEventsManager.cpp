#include "ferrix/collada/CEventsManager.h"

#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

#include <cstring>

namespace ferrix::collada
{

namespace
{

bool isFrameStorage(core::u32 storage)
{
    return storage == KEY_TIME_U8_FRAMES || storage == KEY_TIME_U16_FRAMES;
}

core::f32 storedTime(const void* times, core::u32 storage, core::u32 i)
{
    switch (storage)
    {
        case KEY_TIME_U8_FRAMES:
            return static_cast<const core::u8*>(times)[i];
        case KEY_TIME_U16_FRAMES:
            return static_cast<const core::u16*>(times)[i];
        default:
            return static_cast<core::f32>(static_cast<const core::s32*>(times)[i]);
    }
}

/// Keeps a manager alive while its callbacks run: they may release its last other holder.
class CSelfReference
{
public:
    explicit CSelfReference(const IReferenceCounted& object) : m_object(object) { object.grab(); }
    ~CSelfReference() { static_cast<void>(m_object.drop()); }
    CSelfReference(const CSelfReference&) = delete;
    CSelfReference& operator=(const CSelfReference&) = delete;

private:
    const IReferenceCounted& m_object;
};

}  // namespace

CEventsManager::CEventsManager(const res::File& file, const SAnimationEvents* events)
{
    if (events != nullptr && !resolve(file, *events))
    {
        m_keys.clear();
        os::Printer::log("Animation events not fired: bad events record", file.getName().c_str(),
                         ELL_WARNING);
    }
}

bool CEventsManager::resolve(const res::File& file, const SAnimationEvents& events)
{
    m_storage = events.KeyTimeStorage;
    const core::u32 size = keyTimeElementSize(m_storage);
    const core::u32 count = events.KeyCount;
    const void* times =
        size != 0 ? file.resolve(events.KeyTimes.Word, static_cast<core::u64>(count) * size, size)
                  : nullptr;
    const auto* lists = file.array(
        vector<vector<pointer<char>>>{events.NameLists.Count, {events.NameLists.Data.Word}});
    if (count == 0)
    {
        return size != 0;
    }
    if (times == nullptr || lists == nullptr || events.NameLists.Count < count)
    {
        return false;
    }
    m_keys.resize(count);
    for (core::u32 i = 0; i < count; ++i)
    {
        SKey& key = m_keys[i];
        key.Time = storedTime(times, m_storage, i);
        if (i > 0 && key.Time < m_keys[i - 1].Time)
        {
            return false;
        }
        const pointer<char>* names = file.array(lists[i]);
        for (core::u32 n = 0; n < lists[i].Count; ++n)
        {
            const char* name = names != nullptr ? file.getString(names[n]) : nullptr;
            if (name == nullptr)
            {
                return false;
            }
            key.Names.push_back(name);
        }
    }
    return true;
}

core::f32 CEventsManager::position(int timeMs) const
{
    const core::f32 t = static_cast<core::f32>(timeMs);
    return isFrameStorage(m_storage) ? t / FRAME_MS : t;
}

int CEventsManager::firstAfter(int timeMs) const
{
    const core::f32 p = position(timeMs);
    int i = 0;
    while (i < static_cast<int>(m_keys.size()) && m_keys[i].Time <= p)
    {
        ++i;
    }
    return i;
}

int CEventsManager::lastAtOrBefore(int timeMs) const
{
    const core::f32 p = position(timeMs);
    int i = static_cast<int>(m_keys.size()) - 1;
    while (i >= 0 && m_keys[i].Time > p)
    {
        --i;
    }
    return i;
}

void CEventsManager::fire(int first, int last, int referenceMs)
{
    const core::f32 reference = static_cast<core::f32>(referenceMs);
    for (int k = first; k <= last && EventCallback != nullptr; ++k)
    {
        const core::f32 keyMs =
            isFrameStorage(m_storage) ? m_keys[k].Time * FRAME_MS : m_keys[k].Time;
        for (const char* name : m_keys[k].Names)
        {
            EventCallback(STriggeredEvent{static_cast<core::s32>(reference - keyMs), name},
                          EventCallbackUserData);
        }
    }
}

void CEventsManager::onUpdate(int previousMs, int currentMs)
{
    if (EventCallback == nullptr || (!isFrameStorage(m_storage) && m_storage != KEY_TIME_S32_MS))
    {
        return;
    }
    const CSelfReference hold(*this);
    fire(firstAfter(previousMs), lastAtOrBefore(currentMs), currentMs);
}

void CEventsManager::onUpdate(int previousMs, int currentMs, int rangeStartMs, int rangeEndMs)
{
    if (previousMs == currentMs || EventCallback == nullptr ||
        (!isFrameStorage(m_storage) && m_storage != KEY_TIME_S32_MS))
    {
        return;
    }
    int first = firstAfter(previousMs - 1);
    const int last = lastAtOrBefore(currentMs);
    if (first == LastFiredKey)
    {
        ++first;
    }
    const CSelfReference hold(*this);
    if (currentMs >= previousMs)
    {
        fire(first, last, currentMs);
    }
    else
    {
        fire(first, lastAtOrBefore(rangeEndMs), currentMs + rangeEndMs - rangeStartMs);
        fire(firstAfter(rangeStartMs - 1), last, currentMs);
    }
    LastFiredKey = last;
}

int CEventsManager::getEventTimeFromEventName(const char* name)
{
    if (!isFrameStorage(m_storage) && m_storage != KEY_TIME_S32_MS)
    {
        return 0;
    }
    int time = -1;
    for (const SKey& key : m_keys)
    {
        for (const char* keyName : key.Names)
        {
            if (name != nullptr && std::strcmp(keyName, name) == 0)
            {
                time = isFrameStorage(m_storage) ? static_cast<int>(key.Time * FRAME_MS)
                                                 : static_cast<int>(key.Time);
            }
        }
    }
    return time;
}

}  // namespace ferrix::collada
