#pragma once

#include "Core/EventManager/IEventReceiver.h"

#include <cstdint>

/// One text entry through the system text field: records where the text goes and how long it
/// may be, asks the game view for the text field, and ends the entry when Return is released.
/// While an entry runs it sees every keyboard event first and swallows it. Main thread only.
class OnScreenKeyboard : public IEventReceiver
{
public:
    /// Bytes of every buffer an entry fills (the text-entry state's buffers).
    static constexpr std::uint32_t BUFFER_SIZE = 100;

    /// Starts an entry into outBuffer (BUFFER_SIZE bytes, not owned, must outlive the entry)
    /// for at most size - 1 characters, starting with startText (null for empty; cut to the
    /// buffer on a character boundary). False when an entry already runs or outBuffer is null.
    /// title is not used.
    static bool GetString(const char* title, char* outBuffer, std::uint32_t size,
                          const char* startText);
    /// Detaches from the keyboard events and marks the entry over.
    static void ReleaseKeyboard();
    /// Empties the output buffer once an entry has been set up.
    static void ClearString();

    /// Consumes every event; Return released ends the entry. Always true.
    bool onEvent(const IEvent* event, const EventManager* manager) override;

    static OnScreenKeyboard s_inst;
    static bool s_isQuerying;
    static bool s_isOver;
    /// Byte length of the text the entry started with.
    static std::int32_t s_bufIdx;
    static char* s_outBuffer;
    /// Four times the size given to GetString.
    static std::uint32_t s_outBufLen;
    /// The most characters the text field keeps: the size given to GetString minus one.
    static std::int32_t s_outMaxLetterCount;
};
