// The memory monitor's requests and reports, and its sums in the frame counters.
#include "PacketReader.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/CMemoryMonitor.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"

namespace ferrix::debugger
{

void CDebugger::handleMemoryRequest(core::u32 type, PacketReader& reader)
{
    CMemoryMonitor& monitor = CMemoryMonitor::getInstance();
    switch (type)
    {
        case EDMT_GET_MEMORY_REFRESH:
            sendMemoryMonitorRefresh();
            break;
        case EDMT_GET_MEMORY_SNAPSHOT:
        {
            bool withBlocks = false;
            bool unused = false;
            if (!reader.readBool32(withBlocks) || !reader.readBool32(unused))
            {
                refuseRequest(type, "needs two switches");
                break;
            }
            sendMemoryMonitorSnapshot("Unnamed", withBlocks, unused);
            break;
        }
        case EDMT_SET_MEMORY_FLAG:
        {
            bool value = false;
            if (!reader.readBool32(value))
            {
                refuseRequest(type, "needs a switch");
                break;
            }
            monitor.setClientFlag(value);
            break;
        }
        case EDMT_START_MEMORY_ACTIVITY:
            monitor.setRecording(true);
            break;
        default:
            monitor.setRecording(false);
            sendMemoryMonitorRefresh();
            sendMemoryMonitorActivity();
            break;
    }
}

void CDebugger::sendMemoryMonitorRefresh()
{
    CMemoryMonitor::Bytes report;
    CMemoryMonitor::getInstance().writeRefresh(report);
    sendReport(EDMT_MEMORY_REFRESH, report.data(), static_cast<core::u32>(report.size()));
}

void CDebugger::sendMemoryMonitorSnapshot(const char* name, bool withBlocks, bool)
{
    CMemoryMonitor::Bytes report;
    CMemoryMonitor::getInstance().writeSnapshot(report, name, withBlocks);
    sendReport(EDMT_MEMORY_SNAPSHOT, report.data(), static_cast<core::u32>(report.size()));
}

void CDebugger::sendMemoryMonitorActivity()
{
    CMemoryMonitor::Bytes report;
    CMemoryMonitor::getInstance().writeActivity(report);
    sendReport(EDMT_MEMORY_ACTIVITY, report.data(), static_cast<core::u32>(report.size()));
}

void CDebugger::sendReport(core::u32 type, const core::u8* payload, core::u32 size)
{
    beginReply(type);
    m_writer.write(payload, size);
    sendReply();
}

void CDebugger::takeMemoryFrameCounts()
{
    if (CMemoryMonitor::Instance == nullptr)
    {
        return;
    }
    CMemoryMonitor::Instance->markFrame();
    CMemoryMonitor::Instance->takeFrameCounts(m_memoryFrameCounts);
}

void CDebugger::publishMemoryCounters()
{
    const core::u32* counts = m_memoryFrameCounts;
    updatePerformanceCounter("AllocCount.SAlloc", counts[0]);
    updatePerformanceCounter("AllocCount.Dealloc", counts[1]);
    updatePerformanceCounter("AllocCount.Net", counts[0] - counts[1]);
    updatePerformanceCounter("AllocSize.SAlloc", counts[2]);
    updatePerformanceCounter("AllocSize.Dealloc", counts[3]);
    updatePerformanceCounter("AllocSize.Net", counts[2] - counts[3]);
}

}  // namespace ferrix::debugger
