#include "support/MatchingDevice.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"
#include "Netlink/CSignIn.h"
#include "support/TestNote.h"

#include <algorithm>
#include <chrono>
#include <ctime>

MatchingDevice::MatchingDevice(Checks& check, CMatching::MATCHING_PROVIDERS provider,
                               int maxMembers, const std::function<void()>& prepare)
{
    if (prepare)
    {
        prepare();
    }
    CSignIn::s_SignInProvider = 0;
    static_cast<void>(GetOnline()->Initialize());
    GetOnline()->SetIsOnlineGame(true);
    check(TestNote::Register(), "notes are registered");
    CMatching::SetMatchingProvider(provider);
    m_matching = CMatching::Get();
    check(m_matching != nullptr && m_matching->Initialize(maxMembers) == 0, "initialised");
    check(RunUntil([&] { return Saw(CMatching::MATCHING_EVENT_INITIALIZED); }, 2000),
          "the provider reports itself ready");
}

MatchingDevice::~MatchingDevice()
{
    COnline::Destroy();
    GetOnline()->SetClock(nullptr);
}

void MatchingDevice::Frame()
{
    COnline* online = GetOnline();
    online->ReceivePackets();
    COnlineImpl::Update(static_cast<float>(FRAME_MS));
    online->SendPackets();
    if (m_clock != nullptr)
    {
        m_clock->Advance(m_clockStepMs);
    }
    struct timespec pause = {0, FRAME_MS * 1000000};
    nanosleep(&pause, nullptr);
    for (int code = CMatching::MATCHING_EVENT_INITIALIZED;
         code <= CMatching::MATCHING_EVENT_INVITATION_FAILED; ++code)
    {
        while (CMatching::m_eventQueue.HasEventOccured(code, false))
        {
            int data = -1;
            static_cast<void>(CMatching::m_eventQueue.GetEventData(code, &data, sizeof(data)));
            static_cast<void>(CMatching::m_eventQueue.ConsumeEvent(code));
            m_events.emplace_back(code, data);
        }
    }
}

bool MatchingDevice::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        Frame();
    }
    return true;
}

bool MatchingDevice::RunOnClockUntil(const std::function<bool()>& done, std::int64_t clockMs)
{
    const std::int64_t end = m_clock->m_nowMs + clockMs;
    while (!done())
    {
        if (m_clock->m_nowMs > end)
        {
            return false;
        }
        Frame();
    }
    return true;
}

bool MatchingDevice::Saw(int code, int data) const
{
    return std::any_of(m_events.begin(), m_events.end(),
                       [&](const auto& event)
                       { return event.first == code && (data < -1 || event.second == data); });
}

void MatchingDevice::UseManualClock(std::int64_t stepMs)
{
    m_clockStepMs = stepMs;
    if (m_clock != nullptr)
    {
        return;
    }
    m_clock = std::make_unique<ManualNetClock>();
    m_clock->m_nowMs = GetOnline()->GetAbsoluteTime();
    GetOnline()->SetClock(m_clock.get());
}

void MatchingDevice::UseRealClock()
{
    GetOnline()->SetClock(nullptr);
    m_clock.reset();
}

void MatchingDevice::SendNote(int value, int member)
{
    auto* note = static_cast<TestNote*>(CMessage::CreateMessage(TestNote::NAME, true));
    if (note != nullptr)
    {
        note->m_data.value = value;
        CMessaging::Get()->SendMsgTo(note, member);
    }
}

std::vector<std::pair<int, int>> MatchingDevice::TakeNotes()
{
    std::vector<std::pair<int, int>> notes;
    while (CMessage* note = CMessaging::Get()->GetMessageFromQueue(TestNote::NAME))
    {
        note->done = true;
        notes.emplace_back(static_cast<TestNote*>(note)->m_data.value, note->senderMemberId);
    }
    return notes;
}

bool MatchingDevice::HasNote(const std::vector<std::pair<int, int>>& notes, int value, int sender)
{
    return std::find(notes.begin(), notes.end(), std::pair{value, sender}) != notes.end();
}
