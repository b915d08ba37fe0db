// State changes of interactive music. A change either happens at once or is scheduled for the
// exit cue of the segment that plays; when it happens, the current slot's content may move to
// the old slot to fade out (and the old one to the dying slot, to be cut short) while the next
// element of the requested state's playlist starts in the current slot with its fade-in. Every
// cue and segment index used here was checked when the file was read.
#include "ZellNativeSubDecoder.h"

#include "ImaAdpcm.h"

#include <algorithm>
#include <utility>

namespace zell
{

void SegmentState::MakeIdle()
{
    const std::int32_t keptRole = role;
    *this = SegmentState();
    role = keptRole;
}

void SegmentState::ClearFade()
{
    fadeDelayFrames = 0;
    fadeLengthFrames = 0;
    fadeFramesRemaining = 0;
    gainStep = 0;
}

ZellNativeSubDecoder::ZellNativeSubDecoder(StreamCursorInterface* streamCursor,
                                           const NativeMusic* music,
                                           NativePlaylistsManager* playlists)
    : m_streamCursor(streamCursor),
      m_music(music),
      m_playlists(playlists),
      m_channels(music->format.channels),
      m_frameBytes(music->format.channels * 2)
{
    if (music->format.formatTag == FORMAT_IMA_ADPCM)
    {
        m_framesPerBlock = ima_adpcm::FramesPerBlock(music->format.blockAlign, m_channels);
        m_decoded.resize(static_cast<std::size_t>(3 * m_framesPerBlock * m_channels));
        m_rawBlock.resize(music->format.blockAlign);
    }
    Reset();
}

void ZellNativeSubDecoder::Reset()
{
    for (int i = 0; i < m_playlists->GetNbPlaylists(); ++i)
    {
        m_playlists->ResetPlaylist(i);
    }
    m_hasData = true;
    m_switchFrame = -1;
    m_lastRule = m_requestedRule = -1;
    m_stateBeforePrevious = m_previousState = m_requestedState = -1;
    m_playlistBeforePrevious = m_previousPlaylist = m_requestedPlaylist = -1;
    m_restartPlaylist = true;
    m_slots[DYING] = SegmentState();
    m_slots[DYING].role = SegmentState::ROLE_DYING;
    m_slots[OLD] = SegmentState();
    m_slots[OLD].role = SegmentState::ROLE_OLD;
    m_slots[CURRENT] = SegmentState();
    m_slots[CURRENT].role = SegmentState::ROLE_CURRENT;
    m_leadIn = 0;
    m_previousElement.Reset();
    m_currentElement.Reset();
    m_nextElement.Reset();
    for (DecodedBlock& held : m_decodedBlocks)
    {
        held = DecodedBlock();
    }
}

void ZellNativeSubDecoder::SetLoop(bool loop)
{
    m_slots[CURRENT].playsRequested = loop ? -1 : 0;
}

// ---- Cues and times ----

std::int32_t ZellNativeSubDecoder::Cue(std::int32_t segment, int index) const
{
    const ZellVector<std::int32_t>& cues = m_music->cues[static_cast<std::size_t>(segment)];
    return cues[std::min(static_cast<std::size_t>(index), cues.size() - 1)];
}

std::int32_t ZellNativeSubDecoder::LastCue(std::int32_t segment) const
{
    return m_music->cues[static_cast<std::size_t>(segment)].back();
}

std::int32_t ZellNativeSubDecoder::CueAfter(std::int32_t segment, std::int32_t frame,
                                            int first) const
{
    const ZellVector<std::int32_t>& cues = m_music->cues[static_cast<std::size_t>(segment)];
    for (std::size_t i = static_cast<std::size_t>(first); i < cues.size(); ++i)
    {
        if (cues[i] > frame)
        {
            return cues[i];
        }
    }
    return -1;
}

std::int32_t ZellNativeSubDecoder::FadeLimit(std::int32_t segment, std::int32_t endSelector) const
{
    return endSelector == 1 ? LastCue(segment) : Cue(segment, 2);
}

std::int32_t ZellNativeSubDecoder::Frames(float seconds) const
{
    return FramesOf(m_music->format.samplingRate, seconds);
}

// ---- Requesting a state ----

void ZellNativeSubDecoder::SetState(std::int32_t state)
{
    if (state < 0 || state >= static_cast<std::int32_t>(m_music->statePlaylists.size()))
    {
        return;
    }
    m_requestedState = state;
    if (m_previousState >= 0)
    {
        const ZellVector<TransitionParams>& list =
            m_music->transitions.size() > static_cast<std::size_t>(m_previousState)
                ? m_music->transitions[static_cast<std::size_t>(m_previousState)]
                : ZellVector<TransitionParams>();
        const TransitionParams params = static_cast<std::size_t>(state) < list.size()
                                            ? list[static_cast<std::size_t>(state)]
                                            : TransitionParams();
        m_requestedRule = params.ruleIndex;
        m_restartPlaylist = params.restartPlaylist;
    }
    m_requestedPlaylist = m_music->statePlaylists[static_cast<std::size_t>(state)];
    if (m_requestedRule < 0 && m_previousState != -1)
    {
        // Without a rule the change waits for the current segment to end.
        return;
    }
    const TransitionRule* rule =
        m_requestedRule >= 0 ? &m_music->rules[static_cast<std::size_t>(m_requestedRule)] : nullptr;
    const SegmentState& current = m_slots[CURRENT];
    if (rule != nullptr && rule->trigger != 0 && current.segment >= 0)
    {
        if (const PlaylistElement* peeked =
                m_playlists->PeekAtNextPlaylistElement(m_requestedPlaylist))
        {
            // The next segment's entry cue meets the current segment's exit cue.
            const std::int32_t entry =
                peeked->entrySelector == 1 && peeked->segment >= 0 ? Cue(peeked->segment, 1) : 0;
            m_switchFrame = std::max(0, Cue(current.segment, 2) - entry);
            return;
        }
    }
    UpdateSegmentsStates();
}

// ---- Segment change ----

void ZellNativeSubDecoder::UpdateSegmentsStates()
{
    const TransitionRule* rule = nullptr;
    if (m_requestedState == m_previousState || m_previousState == -1)
    {
        const PlaylistElement* next =
            m_playlists->GetPlaylistElement(m_requestedPlaylist, PlaylistSelectMode::Next, -1);
        m_nextElement = next != nullptr ? *next : PlaylistElement();
    }
    else
    {
        rule = m_requestedRule >= 0 ? &m_music->rules[static_cast<std::size_t>(m_requestedRule)]
                                    : nullptr;
        m_nextElement = ApplyTransitionRule(rule);
    }
    m_switchFrame = -1;
    SegmentState& current = m_slots[CURRENT];
    if (m_nextElement.segment >= 0)
    {
        const bool overlap =
            rule != nullptr ? (rule->trigger != 0 || rule->fadeOutDurationSec > 0.0f)
                            : (m_currentElement.playToEnd == 1 || m_nextElement.entrySelector == 1);
        if (overlap && current.IsLive())
        {
            if (m_slots[OLD].IsLive())
            {
                UpdateDyingSegmentState(rule);
            }
            UpdateOldSegmentState(rule);
        }
        else if (current.IsLive() && m_slots[OLD].IsLive())
        {
            UpdateOldSegmentState(rule);
        }
        UpdateCurrentSegmentState(rule);
        ScheduleNextChange();
    }
    else if (current.segment >= 0)
    {
        // No next element: the current segment ends after its pass at the volume it has.
        current.playsRequested = current.playsRemaining = 1;
        current.lifecycle = SegmentState::LAST_PASS;
    }
    else
    {
        current.lifecycle = SegmentState::FINISHED;
    }
    m_stateBeforePrevious = m_previousState;
    m_previousState = m_requestedState;
    m_playlistBeforePrevious = m_previousPlaylist;
    m_previousPlaylist = m_requestedPlaylist;
    m_previousElement = m_currentElement;
    m_currentElement = m_nextElement;
    m_lastRule = m_requestedRule;
}

PlaylistElement ZellNativeSubDecoder::ApplyTransitionRule(const TransitionRule* rule)
{
    SegmentState& current = m_slots[CURRENT];
    SegmentState& old = m_slots[OLD];
    bool reverse = false;
    if (current.IsLive() && old.IsLive())
    {
        if (m_currentElement.syncMode == 1)
        {
            reverse = m_requestedState != m_previousState && current.gain < old.gain;
        }
        else if (m_currentElement.entrySelector == 1)
        {
            reverse = current.framePosition < Cue(current.segment, 1);
        }
    }
    const PlaylistElement* next = nullptr;
    if (rule != nullptr && rule->syncMode == 1)
    {
        if (!reverse)
        {
            m_playlists->TransposePlaylistParameters(m_previousPlaylist, m_requestedPlaylist);
        }
        else
        {
            if (m_previousPlaylist == m_playlistBeforePrevious)
            {
                m_playlists->SetPlaylistToPreviousState(m_previousPlaylist);
            }
            m_playlists->TransposePlaylistParameters(m_playlistBeforePrevious, m_requestedPlaylist);
            std::swap(current, old);
            std::swap(current.role, old.role);
        }
        next =
            m_playlists->GetPlaylistElement(m_requestedPlaylist, PlaylistSelectMode::Current, -1);
        if (Frames(rule->fadeOutDurationSec) < 1)
        {
            for (SegmentState* slot : {&old, &m_slots[DYING]})
            {
                if (slot->IsLive())
                {
                    slot->lifecycle = SegmentState::STOP_NOW;
                }
            }
        }
    }
    else
    {
        if (m_restartPlaylist)
        {
            m_playlists->ResetPlaylist(m_requestedPlaylist);
            m_restartPlaylist = false;
        }
        next = m_playlists->GetPlaylistElement(m_requestedPlaylist, PlaylistSelectMode::Next, -1);
    }
    if (next == nullptr)
    {
        return PlaylistElement();
    }
    PlaylistElement chosen = *next;
    if (rule != nullptr)
    {
        chosen.syncMode = rule->syncMode;
        chosen.entrySelector = rule->entrySelector;
    }
    return chosen;
}

void ZellNativeSubDecoder::UpdateCurrentSegmentState(const TransitionRule* rule)
{
    SegmentState& slot = m_slots[CURRENT];
    const PlaylistElement& next = m_nextElement;
    const std::int32_t last =
        m_music->segments[static_cast<std::size_t>(next.segment)].frameCount - 1;
    if (next.syncMode == 1 && slot.segment >= 0)
    {
        slot.segment = next.segment;
        slot.framePosition = std::min(slot.framePosition, last);
        slot.endFrame = std::min(slot.endFrame, last);
        slot.bytePosition = slot.framePosition * m_frameBytes;
    }
    else
    {
        slot.segment = next.segment;
        slot.loopStart = Cue(next.segment, next.entrySelector == 1 ? 0 : 1);
        slot.endFrame = Cue(next.segment, 2);
        slot.playsRequested = slot.playsRemaining = next.playCount;
        slot.playToEnd = next.playToEnd;
        // A change made late starts the new segment as far in as it was late.
        slot.framePosition = m_leadIn < 0 ? std::min(-m_leadIn, last) : slot.loopStart;
        slot.bytePosition = slot.framePosition * m_frameBytes;
        slot.lifecycle = SegmentState::PLAYING;
    }
    slot.role = SegmentState::ROLE_CURRENT;
    slot.ClearFade();
    slot.gain = 0;
    std::int32_t length = rule != nullptr ? Frames(rule->fadeInDurationSec) : 0;
    if (length < 1)
    {
        return;
    }
    std::int32_t delay = 0;
    std::int32_t reference = 0;
    if (rule->trigger == 0)
    {
        delay = Frames(rule->fadeInEndSec - rule->fadeInDurationSec);
        reference = next.syncMode != 0        ? slot.framePosition
                    : next.entrySelector == 0 ? Cue(next.segment, 1)
                                              : 0;
    }
    else if (rule->trigger == 6 && next.syncMode == 0)
    {
        const std::int32_t end = Frames(rule->fadeInEndSec);
        if (next.entrySelector == 1)
        {
            delay = end + Cue(next.segment, 1) - length;
        }
        else
        {
            delay = end - length;
            reference = Cue(next.segment, 1);
        }
        delay += m_leadIn;
    }
    if (delay < 0)
    {
        length = std::max(0, length + delay);
        delay = 0;
    }
    if (slot.playsRemaining == 1)
    {
        length = std::min(length, FadeLimit(next.segment, rule->endSelector) + 1 - reference);
    }
    if (length < 1)
    {
        return;
    }
    slot.fadeDelayFrames = delay;
    slot.fadeLengthFrames = slot.fadeFramesRemaining = length;
    slot.gainStep = FULL_GAIN / length;
}

void ZellNativeSubDecoder::UpdateOldSegmentState(const TransitionRule* rule)
{
    SegmentState& old = m_slots[OLD];
    const SegmentState& current = m_slots[CURRENT];
    old = current;
    old.role = SegmentState::ROLE_OLD;
    const bool wasFadingIn = current.gainStep > 0 && current.IsFading();
    std::int32_t length = rule != nullptr ? Frames(rule->fadeOutDurationSec) : 0;
    old.ClearFade();
    if (length < 1)
    {
        old.lifecycle = SegmentState::LAST_PASS;
        old.playsRequested = old.playsRemaining = 1;
        return;
    }
    old.playToEnd = rule->endSelector;
    const std::int32_t delaySetting = Frames(rule->fadeOutDelaySec);
    const std::int32_t position = old.framePosition;
    std::int32_t target = -1;
    if (rule->trigger == 4)
    {
        target = CueAfter(old.segment, position, 0);
    }
    else if (rule->trigger == 5)
    {
        target = CueAfter(old.segment, position, 3);
    }
    else if (rule->trigger == 6)
    {
        target = Cue(old.segment, 2);
    }
    // Other triggers, and a next cue that does not exist, fade from where the segment is.
    const bool aligned = target >= 0;
    std::int32_t delay = aligned ? delaySetting - position + target : delaySetting;
    const std::int32_t reference = aligned ? target : position;
    const bool bounded = aligned || old.playsRemaining == 1;
    if (delay < 0)
    {
        length = std::max(0, length + delay);
        delay = 0;
    }
    if (bounded)
    {
        length = std::min(length, FadeLimit(old.segment, old.playToEnd) + 1 - reference);
        old.lifecycle = SegmentState::LAST_PASS;
        old.playsRequested = old.playsRemaining = 1;
    }
    if (length < 1)
    {
        // A fade-out with nothing left to fade ends the old segment now.
        old.lifecycle = SegmentState::FINISHED;
        return;
    }
    old.gain = wasFadingIn ? current.gain : FULL_GAIN;
    old.fadeDelayFrames = delay;
    old.fadeLengthFrames = old.fadeFramesRemaining = length;
    old.gainStep = -old.gain / length;
}

void ZellNativeSubDecoder::UpdateDyingSegmentState(const TransitionRule* rule)
{
    constexpr std::int32_t CUT_FRAMES = 256;
    SegmentState& dying = m_slots[DYING];
    dying = m_slots[OLD];
    dying.role = SegmentState::ROLE_DYING;
    dying.lifecycle = SegmentState::LAST_PASS;
    std::int32_t length = dying.fadeFramesRemaining;
    if (length <= 0)
    {
        length = CUT_FRAMES;
        dying.gain = FULL_GAIN;
    }
    if (rule != nullptr)
    {
        length = Frames(rule->fadeOutDurationSec);
    }
    length = std::min(length, FadeLimit(dying.segment, dying.playToEnd) + 1 - dying.framePosition);
    dying.ClearFade();
    if (length < 1)
    {
        dying.lifecycle = SegmentState::STOP_NOW;
        return;
    }
    dying.fadeLengthFrames = dying.fadeFramesRemaining = length;
    dying.gainStep = -dying.gain / length;
}

void ZellNativeSubDecoder::ScheduleNextChange()
{
    const SegmentState& current = m_slots[CURRENT];
    m_switchFrame = -1;
    if (current.playsRemaining != 1)
    {
        return;
    }
    const PlaylistElement* peeked = m_playlists->PeekAtNextPlaylistElement(m_requestedPlaylist);
    if (peeked == nullptr || peeked->segment < 0)
    {
        return;
    }
    if (peeked->entrySelector == 1)
    {
        m_switchFrame = std::max(0, Cue(current.segment, 2) - Cue(peeked->segment, 1));
    }
    else if (m_nextElement.playToEnd == 1)
    {
        m_switchFrame = Cue(current.segment, 2);
    }
}

}  // namespace zell
