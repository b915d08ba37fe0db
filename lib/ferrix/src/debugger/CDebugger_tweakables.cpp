// The tweakables a client lists, reads and sets. On the wire a tweakable is known by an id the
// debugger hands out at registration: object addresses do not fit the protocol's 32 bits and
// would tell a client where objects live.
#include "CPacketWriteFile.h"
#include "PacketReader.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/CTweakable.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/os/Printer.h"

#include <cstdio>
#include <cstring>

namespace ferrix::debugger
{

void CDebugger::registerTweakable(CTweakable* tweakable)
{
    if (tweakable == nullptr)
    {
        return;
    }
    for (const auto& [id, known] : m_tweakables)
    {
        if (known == tweakable)
        {
            return;
        }
    }
    const core::u32 id = m_nextTweakableId++;
    m_tweakables.emplace(id, tweakable);
    m_pendingTweakables.insert(id);
}

void CDebugger::unregisterTweakable(CTweakable* tweakable)
{
    for (auto it = m_tweakables.begin(); it != m_tweakables.end(); ++it)
    {
        if (it->second != tweakable)
        {
            continue;
        }
        // Only the client that was told about it needs to hear that it is gone.
        if (m_pendingTweakables.erase(it->first) == 0 && m_device != nullptr && m_client != nullptr)
        {
            m_removedTweakables.insert(it->first);
        }
        m_tweakables.erase(it);
        return;
    }
}

CTweakable* CDebugger::findTweakable(const char* instanceName) const
{
    if (instanceName == nullptr)
    {
        return nullptr;
    }
    for (const auto& [id, tweakable] : m_tweakables)
    {
        const char* name = tweakable->getInstanceName();
        if (name != nullptr && std::strcmp(name, instanceName) == 0)
        {
            return tweakable;
        }
    }
    return nullptr;
}

void CDebugger::sendTweakables()
{
    for (const core::u32 id : m_removedTweakables)
    {
        beginReply(EDMT_TWEAKABLE_REMOVED);
        m_writer.write(id);
        sendReply();
    }
    m_removedTweakables.clear();
    for (const core::u32 id : m_pendingTweakables)
    {
        CTweakable& tweakable = *m_tweakables.at(id);
        const char* instance = tweakable.getInstanceName();
        char name[256];
        if (instance == nullptr || instance[0] == '\0')
        {
            std::snprintf(name, sizeof(name), "%s@0x%x", instance != nullptr ? instance : "", id);
            instance = name;
        }
        beginReply(EDMT_TWEAKABLE_ADDED);
        m_writer.write(id);
        m_writer.write(instance);
        const CTweakable::ByteArray& text = tweakable.getXML();
        if (text.empty())
        {
            CPacketWriteFile file(m_writer);
            tweakable.writeValues(&file);
        }
        else
        {
            m_writer.write(text.data(), static_cast<core::u32>(text.size()));
        }
        sendReply();
    }
    m_pendingTweakables.clear();
}

void CDebugger::handleTweakableRequest(core::u32 type, PacketReader& reader)
{
    if (type == EDMT_GET_TWEAKABLES)
    {
        sendTweakables();
        return;
    }
    core::u32 id = 0;
    CTweakable* tweakable = readTweakable(type, reader, id);
    if (tweakable == nullptr)
    {
        return;
    }
    if (type == EDMT_GET_TWEAKABLE_VALUES)
    {
        sendTweakableValues(id, *tweakable);
    }
    else if (!tweakable->setValues(reader.Cursor, reader.remaining()))
    {
        refuseRequest(type, "the values are not an attribute document");
    }
}

CTweakable* CDebugger::readTweakable(core::u32 type, PacketReader& reader, core::u32& id)
{
    if (!reader.read(id))
    {
        refuseRequest(type, "needs a tweakable id");
        return nullptr;
    }
    const auto found = m_tweakables.find(id);
    if (found == m_tweakables.end())
    {
        os::Printer::logf(ELL_WARNING, "debugger: request %u names no tweakable (id %u)", type, id);
        return nullptr;
    }
    return found->second;
}

void CDebugger::sendTweakableValues(core::u32 id, CTweakable& tweakable)
{
    beginReply(EDMT_TWEAKABLE_VALUES);
    m_writer.write(id);
    CPacketWriteFile file(m_writer);
    tweakable.writeValues(&file);
    sendReply();
}

}  // namespace ferrix::debugger
