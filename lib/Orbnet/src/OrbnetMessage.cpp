#include "Orbnet/OrbnetMessage.h"

#include "OrbnetReplyFields.h"

#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetRequestText.h"

namespace
{

constexpr int MESSAGE_COUNTS_ID = 74;
constexpr int RECEIVED_HEADERS_ID = 75;
constexpr int RECEIVED_TEXT_ID = 76;
constexpr int ONLINE_MESSAGE_ID = 77;
constexpr int SINGLE_COUNT_ID = 91;
constexpr int SENT_HEADERS_ID = 92;
constexpr int SENT_TEXT_ID = 93;

bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

/// A received header: id, second int, four texts, read flag; a sent one: id, four texts.
OrbnetMessage::Header ReadHeader(std::string_view record, bool received)
{
    const OrbnetReplyFields fields(record, '^');
    OrbnetMessage::Header header;
    header.id = fields.Int(0);
    std::size_t field = 1;
    if (received)
    {
        header.second = fields.Int(field++);
    }
    for (std::string& text : header.texts)
    {
        text = fields.Text(field++, OrbnetMessage::HEADER_TEXT_CHARS);
    }
    if (received)
    {
        header.read = fields.Int(field) != 0;
    }
    return header;
}

}  // namespace

OrbnetMessage::OrbnetMessage(const OrbnetSettings& settings) : OrbnetWebComponent(settings)
{
    (void)LoadConfig();
    CreateHttp(m_version.c_str());
}

int OrbnetMessage::SendOnlineMessage(const char* recipient, int type, const char* title,
                                     const char* text, bool byNumber)
{
    const bool invitation = type == INVITATION_TYPE;
    if (IsEmpty(recipient) || type == REFUSED_TYPE ||
        (!invitation && (title == nullptr || IsEmpty(text))))
    {
        ReportFailure(ONLINE_MESSAGE_ID, REFUSED_CODE);
        return 0;
    }
    OrbnetRequestText request(ONLINE_MESSAGE_ID, m_qgi);
    request.AddText("u", GetUID());
    request.AddInt("t", type);
    request.AddText("l", invitation ? "" : title);
    request.AddText("o", invitation ? "" : text);
    request.AddText(byNumber ? "un" : "n", recipient);
    return SendRequest(request);
}

int OrbnetMessage::GetCount(int row, int column) const
{
    if (row < 0 || row >= COUNT_ROWS || column < 0 || column >= COUNT_COLUMNS)
    {
        return 0;
    }
    return m_counts[row][column];
}

bool OrbnetMessage::ReadHeaders(bool received)
{
    m_headers.clear();
    const OrbnetReplyFields fields(RemainingReplyText(), '|');
    int count = 0;
    if (!fields.ListCount(count))
    {
        OB_DEBUG_OUT("[OrbnetMessage] header list: count %d above the headers present \n", count);
        return false;
    }
    m_headers.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
    {
        m_headers.push_back(ReadHeader(
            fields.Text(OrbnetReplyFields::LIST_FIRST_RECORD + static_cast<std::size_t>(index)),
            received));
    }
    return true;
}

int OrbnetMessage::OnUpdateSuccess(int functionId)
{
    const OrbnetReplyFields fields(RemainingReplyText(), '|');
    switch (functionId)
    {
        case MESSAGE_COUNTS_ID:
            for (int row = 0; row < COUNT_ROWS; ++row)
            {
                const OrbnetReplyFields counts(fields.Text(static_cast<std::size_t>(row)), '^');
                for (int column = 0; column < COUNT_COLUMNS; ++column)
                {
                    m_counts[row][column] = counts.Int(static_cast<std::size_t>(column) + 1);
                }
            }
            break;
        case RECEIVED_HEADERS_ID:
        case SENT_HEADERS_ID:
            if (!ReadHeaders(functionId == RECEIVED_HEADERS_ID))
            {
                ReportFailure(functionId, MISSING_FIELDS_CODE);
                return 1;
            }
            break;
        case RECEIVED_TEXT_ID:
        case SENT_TEXT_ID:
            m_messageText = RemainingReplyText();
            break;
        case SINGLE_COUNT_ID:
            m_singleCount = fields.Int(0);
            break;
        default:
            break;
    }
    return OrbnetWebComponent::OnUpdateSuccess(functionId);
}
