#pragma once

#include "Core/StateMachine/StateBase.h"

#include <cstdint>
#include <string>

/// The text-entry state: pushed over the menu that asks for a text, it owns the text buffers,
/// starts the entry, keeps the menus running and drawn beneath it while the keyboard is up and
/// pops itself when the entry ends. The password field has a buffer of its own, which is
/// never logged and is wiped with ClearPassword once the reader is done. Main thread only.
class GSKeyboard : public StateBase
{
public:
    /// Bytes of each text buffer, the terminator included.
    static constexpr std::uint32_t BUFFER_SIZE = 100;

    /// Prepares an entry for fieldName of at most maxLength characters (limited to 100) and
    /// pushes the state. Unless keepBuffer, the field's buffer restarts with startText (null
    /// for empty; cut to 99 bytes on a character boundary). An entry already open is a caller
    /// error (asserted); the entry then starts nothing.
    static void QueryString(const char* fieldName, std::uint32_t maxLength, const char* startText,
                            bool keepBuffer);
    /// The text of the current field's buffer.
    static const char* GetLastString();
    /// The current field is not the player name.
    static bool IsNetworkMenu();
    /// The current field is the player name and its entry started empty.
    static bool MustResetString();
    /// Empties the entry's output, both buffers, the field name and the start text.
    static void ClearString();
    /// Wipes the password buffer (and any copy of it this state holds).
    static void ClearPassword();

    /// True from the first Update of an entry until the state leaves.
    [[nodiscard]] bool IsOpened() const { return m_opened; }

    void Ctor(const StateMachine* machine) override;
    /// Releases the keyboard; the start text is wiped.
    void Dtor(const StateMachine* machine) override;
    /// Starts the entry on the first call, pops the state once it is over; keeps the menus
    /// running meanwhile.
    void Update(StateMachine* machine, double dtMs) override;
    /// The state beneath (the menu) draws.
    void Draw(const StateMachine* machine) override;

    static GSKeyboard s_inst;
    static char s_strBuffer1[BUFFER_SIZE];
    static char s_strBuffer2[BUFFER_SIZE];
    /// The buffer of the current entry (one of the two); not owned.
    static char* s_strBuffer;
    static std::string s_tmpTitle;
    static std::string s_tmpValue;
    static std::uint32_t s_tmpSize;

private:
    bool m_opened = false;
};
