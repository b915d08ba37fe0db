#pragma once

#include "Orbnet/OrbnetWebComponent.h"

#include <array>
#include <string>
#include <vector>

/// Sends online messages (function 77; type 8 is a game invitation) and holds the last message
/// counts (74), message headers (75 received, 92 sent), message text (76, 93) and single count
/// (91). Every reply also reaches the observer whole. Main thread only.
class OrbnetMessage : public OrbnetWebComponent
{
public:
    /// The type of a game invitation, which needs only a recipient.
    static constexpr int INVITATION_TYPE = 8;
    /// The type no message may be sent with.
    static constexpr int REFUSED_TYPE = 1;
    static constexpr int COUNT_ROWS = 6;
    static constexpr int COUNT_COLUMNS = 3;
    /// The longest header text, in characters.
    static constexpr std::size_t HEADER_TEXT_CHARS = 127;

    /// One message header.
    struct Header
    {
        int id = 0;
        /// Received headers only.
        int second = 0;
        bool read = false;
        std::array<std::string, 4> texts;
    };

    explicit OrbnetMessage(const OrbnetSettings& settings);

    /// Sends a message to recipient (a user number when byNumber, else a name); 1 when sent.
    /// A missing recipient, a type 1 or, for any type but 8, a missing title or empty text is
    /// refused with OnRequestFailure (77, -100) and 0. Type 8 sends empty title and text.
    int SendOnlineMessage(const char* recipient, int type, const char* title, const char* text,
                          bool byNumber);
    /// Reads replies 74, 75, 76, 91, 92 and 93; a header count above the headers present fails
    /// the reply with 40.
    int OnUpdateSuccess(int functionId) override;

    [[nodiscard]] const std::vector<Header>& GetHeaders() const { return m_headers; }
    [[nodiscard]] const std::string& GetMessageText() const { return m_messageText; }
    /// Row 0-5, column 0-2 of the count table; 0 outside it.
    [[nodiscard]] int GetCount(int row, int column) const;
    [[nodiscard]] int GetSingleCount() const { return m_singleCount; }

private:
    /// Reads a header list; false when its count exceeds the headers present.
    bool ReadHeaders(bool received);

    std::vector<Header> m_headers;
    std::string m_messageText;
    std::array<std::array<int, COUNT_COLUMNS>, COUNT_ROWS> m_counts = {};
    int m_singleCount = 0;
};
