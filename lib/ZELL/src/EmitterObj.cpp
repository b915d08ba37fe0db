// An emitter's commands only record what is wanted (requested state, fade); Update, on the
// emitter update thread, carries them to the driver source once the fade allows it. Buffers are
// owned here only when the decoder writes into them; a decoder that hands out references into
// its stream's memory gets one null entry instead.
#include "zell/EmitterObj.h"

#include "zell/DecoderInterface.h"
#include "zell/DriverSourceInterface.h"

#include <cfloat>
#include <utility>

namespace zell
{
namespace
{

constexpr int GROUP_COUNT = 32;

}  // namespace

EmitterObj::EmitterObj(std::int64_t id, std::uint32_t timeStampSlot, int priority, int priorityBank,
                       int bufferSize, DriverSourceInterface* source,
                       DecoderCursorInterface* cursor, DataObj* data)
    : Handlable(id, timeStampSlot),
      m_priority(priority),
      m_priorityBank(priorityBank),
      m_bufferSize(bufferSize),
      m_source(source),
      m_cursor(cursor),
      m_data(data)
{
    const bool cursorReferences = m_cursor->AllowBufferReference();
    int wanted = 1;
    if (m_source->AllowBufferReference() && !cursorReferences)
    {
        wanted = m_source->GetBufferCount() + 1;
    }
    if (cursorReferences)
    {
        m_buffers.push_back(nullptr);
    }
    else
    {
        m_ownsBuffers = true;
        m_buffers.reserve(static_cast<std::size_t>(wanted));
        for (int i = 0; i < wanted; ++i)
        {
            ZellBlock<unsigned char> buffer =
                ZellAllocBlock<unsigned char>(static_cast<std::size_t>(bufferSize));
            if (buffer == nullptr)
            {
                break;
            }
            m_buffers.push_back(std::move(buffer));
        }
    }
    m_failed = m_buffers.empty();
    SetDefaultParameters();
}

EmitterObj::~EmitterObj() = default;

void EmitterObj::SetDefaultParameters()
{
    m_relative = 0;
    m_floatParameters[1] = FLT_MAX;  // maximum distance
    m_floatParameters[2] = 100.0f;   // reference distance
    m_floatParameters[3] = 1.0f;     // roll-off factor
    m_floatParameters[4] = 360.0f;   // cone inner angle
    m_floatParameters[5] = 360.0f;   // cone outer angle
    m_floatParameters[6] = 0.0f;     // cone outer gain
    for (int i = 0; i < PARAM_COUNT; ++i)
    {
        m_changed[i] = i != 7;
    }
}

// ---- Commands ----

void EmitterObj::Play(bool loop, float fadeSec)
{
    MutexLock lock(m_guard);
    if (m_state == STATE_PLAYING || m_requestedState == STATE_PLAYING)
    {
        m_rewind = true;
    }
    PlayLocked(fadeSec);
    m_requestedLoop = loop;
    m_inBank = true;
}

void EmitterObj::PlayLocked(float fadeSec)
{
    m_playFade = Fade{m_requestedState == STATE_PAUSED ? m_playFade.Value() : 0.0f, 1.0f, 0.0f,
                      fadeSec, false};
    m_requestedState = STATE_PLAYING;
}

void EmitterObj::Stop(float fadeSec)
{
    MutexLock lock(m_guard);
    StopLocked(fadeSec);
}

void EmitterObj::StopLocked(float fadeSec)
{
    if (m_state != STATE_PLAYING)
    {
        m_requestedState = STATE_STOPPED;
        m_playFade = Fade{0.0f, 1.0f, 0.0f, 0.0f, true};
        return;
    }
    if (m_requestedState == STATE_STOPPED)
    {
        // A stop already under way is only ever shortened.
        if (fadeSec < m_playFade.RemainingSec())
        {
            m_playFade.Restart(0.0f, fadeSec);
        }
        return;
    }
    m_requestedState = STATE_STOPPED;
    m_playFade.Restart(0.0f, fadeSec);
}

void EmitterObj::Pause(float fadeSec)
{
    MutexLock lock(m_guard);
    if (m_requestedState == STATE_PAUSED || m_requestedState == STATE_STOPPED)
    {
        if (fadeSec < m_playFade.RemainingSec())
        {
            m_playFade.Restart(0.0f, fadeSec);
        }
        return;
    }
    if (m_requestedState != STATE_PLAYING)
    {
        return;
    }
    m_requestedState = STATE_PAUSED;
    if (m_state == STATE_PLAYING)
    {
        m_playFade.Restart(0.0f, fadeSec);
    }
    else
    {
        m_playFade = Fade{0.0f, 1.0f, 0.0f, 0.0f, true};
    }
}

void EmitterObj::Resume(float fadeSec)
{
    MutexLock lock(m_guard);
    if (m_requestedState == STATE_PAUSED ||
        (m_state == STATE_PAUSED && m_requestedState != STATE_STOPPED))
    {
        m_requestedState = STATE_PLAYING;
        m_playFade.Restart(1.0f, fadeSec);
    }
}

bool EmitterObj::IsPlaying()
{
    MutexLock lock(m_guard);
    return m_state == STATE_PLAYING || m_requestedState == STATE_PLAYING;
}

void EmitterObj::SetGroup(int group)
{
    MutexLock lock(m_guard);
    m_group = static_cast<unsigned int>(group) < GROUP_COUNT ? group : 0;
}

int EmitterObj::GetGroup()
{
    MutexLock lock(m_guard);
    return m_group;
}

void EmitterObj::SetGainModifier(float gain)
{
    MutexLock lock(m_guard);
    m_groupGain = gain;
}

bool EmitterObj::GetLoop()
{
    MutexLock lock(m_guard);
    return m_loop;
}

void EmitterObj::Set3DPosition(float x, float y, float z)
{
    MutexLock lock(m_guard);
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    m_changed[PARAM_POSITION] = true;
}

void EmitterObj::Get3DPosition(float& x, float& y, float& z)
{
    MutexLock lock(m_guard);
    x = m_position[0];
    y = m_position[1];
    z = m_position[2];
}

void EmitterObj::Set3DParameteri(int parameter, int value)
{
    if (parameter != PARAM_RELATIVE)
    {
        return;
    }
    MutexLock lock(m_guard);
    m_relative = value;
    m_changed[PARAM_RELATIVE] = true;
}

void EmitterObj::Set3DParameterf(int parameter, float value)
{
    if (parameter < 1 || parameter > 6)
    {
        return;
    }
    MutexLock lock(m_guard);
    m_floatParameters[parameter] = value;
    m_changed[parameter] = true;
}

void EmitterObj::SetPendingBus(const char* bus)
{
    if (bus == nullptr || bus[0] == '\0')
    {
        return;
    }
    MutexLock lock(m_guard);
    m_pendingBus = bus;
}

// ---- Priority banks ----

bool EmitterObj::IsInBank()
{
    MutexLock lock(m_guard);
    return m_inBank;
}

void EmitterObj::SetInBank(bool inBank)
{
    MutexLock lock(m_guard);
    m_inBank = inBank;
}

bool EmitterObj::StaysInBank()
{
    MutexLock lock(m_guard);
    if (m_state == STATE_PLAYING || m_requestedState == STATE_PLAYING)
    {
        return true;
    }
    m_inBank = false;
    return false;
}

// ---- Update pass ----

void EmitterObj::Send3DParameters()
{
    for (int id = 0; id < PARAM_COUNT; ++id)
    {
        if (!m_changed[id])
        {
            continue;
        }
        m_changed[id] = false;
        void* value = nullptr;
        switch (id)
        {
            case PARAM_RELATIVE:
                value = &m_relative;
                break;
            case PARAM_POSITION:
                value = m_position;
                break;
            case PARAM_VELOCITY:
                value = m_velocity;
                break;
            case PARAM_DIRECTION:
                value = m_direction;
                break;
            default:
                value = &m_floatParameters[id];
                break;
        }
        m_source->Set3DParameter(id, value);
    }
}

void EmitterObj::UploadNextBuffer()
{
    void* buffer = m_buffers[static_cast<std::size_t>(m_nextBuffer)].get();
    if (buffer == nullptr && !m_cursor->AllowBufferReference())
    {
        m_requestedState = STATE_FAILED;
        return;
    }
    int count = m_cursor->DecodeRef(buffer, m_bufferSize);
    if (m_ownsBuffers && count > m_bufferSize)
    {
        count = m_bufferSize;  // a decoder never gets to claim bytes it could not have written
    }
    // Only the bytes the decoder produced are queued: a short decode never plays what the
    // buffer held before. A header that overstates the length leaves a cursor claiming data it
    // cannot give; the voice must still end.
    m_drained = count <= 0 && !m_loop;
    m_source->UploadData(buffer, count);
    m_nextBuffer = (m_nextBuffer + 1) % static_cast<int>(m_buffers.size());
}

bool EmitterObj::CursorHasData()
{
    return !m_drained && m_cursor->HasData();
}

void EmitterObj::CarryRequestedState()
{
    if (m_requestedState == m_state)
    {
        return;
    }
    switch (m_requestedState)
    {
        case STATE_PLAYING:
            m_source->Play();
            m_state = m_source->GetState();
            break;
        case STATE_PAUSED:
            if (m_playFade.done)
            {
                m_source->SetGain(0.0f);
                m_source->Pause();
                m_state = m_source->GetState();
            }
            break;
        case STATE_STOPPED:
            if (m_state == STATE_IDLE)
            {
                m_requestedState = STATE_IDLE;
            }
            else if (m_playFade.done)
            {
                m_source->Stop();
                m_state = m_source->GetState();
                if (m_state == STATE_IDLE)
                {
                    m_state = STATE_STOPPED;
                }
                m_rewind = true;
            }
            break;
        case STATE_IDLE:
            m_requestedState = m_state;
            break;
        default:
            m_state = STATE_FAILED;
            m_requestedState = STATE_FAILED;
            break;
    }
}

void EmitterObj::Update(float dtSec)
{
    MutexLock lock(m_guard);
    if (m_rewind)
    {
        m_rewind = false;
        m_drained = false;
        m_cursor->Reset();
        if (m_source->GetState() != STATE_IDLE)
        {
            m_source->Reset();
            return;
        }
    }
    if (m_requestedLoop != m_loop)
    {
        m_cursor->SetLoop(m_requestedLoop);
        m_loop = m_requestedLoop;
        m_drained = false;
    }
    // Stereo sounds are never positioned.
    if (m_cursor->GetTrackParams().numChannels == 1)
    {
        Send3DParameters();
    }
    if (!m_pendingBus.empty())
    {
        m_bus.swap(m_pendingBus);
        m_pendingBus.clear();
        m_source->SetDSPParameter(0, m_bus.data());
    }
    m_source->Update(dtSec);

    m_playFade.Advance(dtSec);
    m_computedGain = m_playFade.Value() * m_groupGain;
    // Compared with what the source holds, not with what was last sent: a pause sets the
    // source's gain to 0 behind the fade's back.
    if (m_computedGain != m_source->GetGain())
    {
        m_source->SetGain(m_computedGain);
    }

    m_state = m_source->GetState();
    if (m_state == STATE_STOPPED && m_requestedState != STATE_STOPPED && !CursorHasData())
    {
        m_requestedState = STATE_STOPPED;  // the sound has run out
        m_rewind = true;
    }
    if (m_state == STATE_FAILED)
    {
        return;
    }
    // A pass that comes late finds the ring drained by more than one buffer: it refills all the
    // source asks for, so that a starved update thread costs no gap once it runs again.
    for (std::size_t filled = 0; filled < m_buffers.size() && m_requestedState != STATE_FAILED &&
                                 m_source->NeedData() && CursorHasData();
         ++filled)
    {
        UploadNextBuffer();
    }
    CarryRequestedState();
}

bool EmitterObj::IsDeletable()
{
    MutexLock lock(m_guard);
    const bool finished = (m_state == STATE_STOPPED && m_requestedState == STATE_STOPPED) ||
                          (m_state == STATE_IDLE && m_requestedState == STATE_IDLE);
    return (finished && m_referenceCount == 0) || m_failed || m_state == STATE_FAILED;
}

int EmitterObj::GetState()
{
    MutexLock lock(m_guard);
    return m_state;
}

int EmitterObj::GetRequestedState()
{
    MutexLock lock(m_guard);
    return m_requestedState;
}

}  // namespace zell
