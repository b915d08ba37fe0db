#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// One request line of '|'-joined keys and values, each followed by '|', starting with the
/// function id under "f" and the game id under "i". A value that could forge a field (holding
/// '|' or '^'), a missing text value or a line above the size limit refuses the request.
class OrbnetRequestText
{
public:
    /// The longest request text sent by GET, in bytes.
    static constexpr std::size_t MAX_BYTES = 4095;

    /// maxBytes bounds the whole text (a posted upload may allow more than a GET).
    OrbnetRequestText(int functionId, int qgi, std::size_t maxBytes = MAX_BYTES);

    void AddInt(const char* key, int value);
    /// Adds key and value; value null or holding '|' or '^' refuses the request.
    void AddText(const char* key, const char* value);

    /// Zeroes and empties the text once it has been sent (it may hold a password).
    void Wipe();

    [[nodiscard]] bool IsRefused() const { return m_refused; }
    [[nodiscard]] int GetFunctionId() const { return m_functionId; }
    [[nodiscard]] const std::string& GetText() const { return m_text; }

private:
    /// Appends a field in place: the text never grows by copying, so a password leaves no
    /// copy behind.
    void Append(const char* key, std::string_view value);

    int m_functionId;
    std::size_t m_maxBytes;
    std::string m_text;
    bool m_refused = false;
};
