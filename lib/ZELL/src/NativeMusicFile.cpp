// The ".zln" music file. Every size, count and index in it comes from the file, so the reader
// checks each against what it reaches before using it: the header size against its known range,
// the data offset against the file, each chunk against the chunk area, each record count against
// its chunk (a count of 0 with data would divide by zero), segments against the audio data and
// cues against their segment. Whatever is left for the decoder to index (states, rules,
// playlists, groups, elements) is checked once the whole file is read, so decoding never meets an
// index it cannot follow.
#include "NativeMusicFile.h"

#include "ImaAdpcm.h"
#include "ZellLog.h"
#include "zell/DecoderInterface.h"
#include "zell/StreamInterface.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zell
{
namespace
{

constexpr char MAGIC[4] = {'Z', 'e', 'l', 'N'};
constexpr int MIN_HEADER_BYTES = 16;
constexpr int MAX_HEADER_BYTES = 36;
/// The data offset sits at bytes 12 to 15 of the header.
constexpr int DATA_OFFSET_FIELD = 12;
/// The 8 bytes before the audio data belong to no chunk.
constexpr int TRAILER_BYTES = 8;
constexpr int CHUNK_HEADER_BYTES = 8;
constexpr int FORMAT_MIN_BYTES = 10;
constexpr int MAX_CHANNELS = 8;
constexpr int STATE_NAME_BYTES = 28;

// Record layouts: fields read of each record, and the bytes they take.
constexpr int SEGMENT_BYTES = 12;
constexpr int CUE_BYTES = 12;
constexpr int PLAYLIST_BYTES = 8;
constexpr int GROUP_BYTES = 24;
constexpr int ELEMENT_BYTES = 32;
constexpr int RULE_BYTES = 32;
constexpr int STATE_BYTES = 4 + STATE_NAME_BYTES;
constexpr int TRANSITION_BYTES = 13;

std::int32_t I32(const unsigned char* bytes)
{
    return static_cast<std::int32_t>(ReadU32Le(bytes));
}

float F32(const unsigned char* bytes)
{
    const std::uint32_t bits = ReadU32Le(bytes);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutI32(unsigned char* bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

/// The records of one chunk: count, size of each and where they start.
struct Records
{
    int count = 0;
    int size = 0;
    const unsigned char* first = nullptr;

    const unsigned char* At(int i) const { return first + static_cast<std::ptrdiff_t>(i) * size; }
};

class Parser
{
public:
    explicit Parser(NativeMusic& music) : m_music(music) {}

    /// Walks the chunk area; false with m_fault set.
    bool WalkChunks(const unsigned char* area, int size);
    /// Completes the cue lists and checks what the decoder will index.
    bool Finish(int audioBytes);

    const char* m_fault = nullptr;

private:
    bool Fail(const char* fault)
    {
        m_fault = fault;
        return false;
    }
    bool ReadRecords(const unsigned char* data, int size, int minimumBytes, Records& records);
    bool ReadChunk(std::uint32_t id, const unsigned char* data, int size);
    bool ReadFormat(const unsigned char* data, int size);
    void ReadSegments(const Records& records);
    bool ReadCues(const Records& records);
    void ReadPlaylists(const Records& records);
    void ReadGroups(const Records& records);
    void ReadElements(const Records& records);
    void ReadRules(const Records& records);
    void ReadStates(const Records& records);
    void ReadTransitions(const Records& records);

    NativeMusic& m_music;
    bool m_hasFormat = false;
};

constexpr std::uint32_t Id(const char (&text)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

bool Parser::WalkChunks(const unsigned char* area, int size)
{
    for (int at = 0; at + CHUNK_HEADER_BYTES <= size;)
    {
        const std::uint32_t id = ReadU32Le(area + at);
        const std::uint32_t chunkBytes = ReadU32Le(area + at + 4);
        at += CHUNK_HEADER_BYTES;
        if (chunkBytes > static_cast<std::uint32_t>(size - at))
        {
            return Fail("a chunk runs past the chunk area");
        }
        if (!ReadChunk(id, area + at, static_cast<int>(chunkBytes)))
        {
            return false;
        }
        at += static_cast<int>(chunkBytes);
    }
    return true;
}

bool Parser::ReadRecords(const unsigned char* data, int size, int minimumBytes, Records& records)
{
    if (size < 4)
    {
        return Fail("a chunk too short for its record count");
    }
    const std::uint32_t count = ReadU32Le(data);
    if (count == 0)
    {
        // An empty chunk is fine; a count of 0 over records would divide by zero.
        return size == 4 || Fail("a record count of 0 over a chunk with records");
    }
    const std::uint32_t recordBytes = static_cast<std::uint32_t>(size - 4) / count;
    if (recordBytes == 0 || recordBytes < static_cast<std::uint32_t>(minimumBytes))
    {
        return Fail("records too short for their chunk's fields");
    }
    records.count = static_cast<int>(count);
    records.size = static_cast<int>(recordBytes);
    records.first = data + 4;
    return true;
}

bool Parser::ReadChunk(std::uint32_t id, const unsigned char* data, int size)
{
    if (id == Id("Afmt"))
    {
        return ReadFormat(data, size);
    }
    struct Kind
    {
        std::uint32_t id;
        int minimumBytes;
        void (Parser::*read)(const Records&);
    };
    // Chunks read through a working record accept shorter records; the rest must cover their
    // fields.
    static constexpr Kind KINDS[] = {{Id("Segm"), SEGMENT_BYTES, &Parser::ReadSegments},
                                     {Id("Plst"), 1, &Parser::ReadPlaylists},
                                     {Id("Grps"), GROUP_BYTES, &Parser::ReadGroups},
                                     {Id("Grpe"), ELEMENT_BYTES, &Parser::ReadElements},
                                     {Id("Rule"), RULE_BYTES, &Parser::ReadRules},
                                     {Id("Stat"), 1, &Parser::ReadStates},
                                     {Id("Trsn"), 1, &Parser::ReadTransitions}};
    Records records;
    if (id == Id("Cues"))
    {
        return ReadRecords(data, size, 1, records) && ReadCues(records);
    }
    for (const Kind& kind : KINDS)
    {
        if (kind.id == id)
        {
            if (!ReadRecords(data, size, kind.minimumBytes, records))
            {
                return false;
            }
            (this->*kind.read)(records);
            return m_music.playlists.IsValid() || Fail("playlist records that do not fit");
        }
    }
    return true;
}

bool Parser::ReadFormat(const unsigned char* data, int size)
{
    if (size < FORMAT_MIN_BYTES)
    {
        return Fail("a short Afmt chunk");
    }
    NativeAudioFormat& format = m_music.format;
    format.formatTag = ReadU16Le(data);
    format.channels = ReadU16Le(data + 2);
    format.samplingRate = ReadU32Le(data + 4);
    format.blockAlign = ReadU16Le(data + 8);
    format.bitsPerSample = 16;
    m_hasFormat = true;
    return true;
}

void Parser::ReadSegments(const Records& records)
{
    for (int i = 0; i < records.count; ++i)
    {
        const unsigned char* r = records.At(i);
        m_music.segments.push_back({I32(r), I32(r + 4), I32(r + 8)});
        m_music.cues.emplace_back(1, 0);
    }
}

/// Copies a record over the working record, so a shorter one keeps the previous trailing fields.
template <std::size_t N>
void Overlay(unsigned char (&working)[N], const Records& records, int i)
{
    std::memcpy(working, records.At(i),
                std::min<std::size_t>(N, static_cast<std::size_t>(records.size)));
}

bool Parser::ReadCues(const Records& records)
{
    unsigned char working[CUE_BYTES];
    PutI32(working, -1);
    PutI32(working + 4, -1);
    PutI32(working + 8, 0);
    for (int i = 0; i < records.count; ++i)
    {
        Overlay(working, records, i);
        const std::int32_t segment = I32(working + 4);
        const std::int32_t frame = I32(working + 8);
        if (segment < 0 || segment >= static_cast<std::int32_t>(m_music.segments.size()))
        {
            continue;
        }
        if (frame < 0 || frame >= m_music.segments[static_cast<std::size_t>(segment)].frameCount)
        {
            return Fail("a cue outside its segment");
        }
        m_music.cues[static_cast<std::size_t>(segment)].push_back(frame);
    }
    return true;
}

void Parser::ReadPlaylists(const Records& records)
{
    unsigned char working[PLAYLIST_BYTES];
    PutI32(working, 0);
    PutI32(working + 4, 1);
    if (!m_music.playlists.Init(records.count))
    {
        return;
    }
    for (int i = 0; i < records.count; ++i)
    {
        Overlay(working, records, i);
        const PlaylistInfos infos{I32(working), I32(working + 4)};
        m_music.playlists.AddPlaylist(i, &infos);
    }
}

void Parser::ReadGroups(const Records& records)
{
    for (int i = 0; i < records.count; ++i)
    {
        const unsigned char* r = records.At(i);
        const GroupInfos infos{I32(r),      I32(r + 4),  I32(r + 8),
                               I32(r + 12), I32(r + 16), I32(r + 20)};
        m_music.playlists.AddGroup(&infos);
    }
}

void Parser::ReadElements(const Records& records)
{
    for (int i = 0; i < records.count; ++i)
    {
        const unsigned char* r = records.At(i);
        const PlaylistElementInfos infos{I32(r),      I32(r + 4),  I32(r + 8),  I32(r + 12),
                                         I32(r + 16), I32(r + 20), I32(r + 24), I32(r + 28)};
        m_music.playlists.AddPlaylistElement(&infos);
    }
}

void Parser::ReadRules(const Records& records)
{
    for (int i = 0; i < records.count; ++i)
    {
        const unsigned char* r = records.At(i);
        m_music.rules.push_back({I32(r), I32(r + 4), I32(r + 8), I32(r + 12), F32(r + 16),
                                 F32(r + 20), F32(r + 24), F32(r + 28)});
    }
}

void Parser::ReadStates(const Records& records)
{
    unsigned char working[STATE_BYTES] = {};
    PutI32(working, -1);
    for (int i = 0; i < records.count; ++i)
    {
        Overlay(working, records, i);
        const auto* name = reinterpret_cast<const char*>(working + 4);
        const auto index = static_cast<std::int32_t>(m_music.statePlaylists.size());
        m_music.statePlaylists.push_back(I32(working));
        // A later state of the same name is the one found by name.
        m_music.stateNames[ZellString(name, strnlen(name, STATE_NAME_BYTES))] = index;
    }
}

void Parser::ReadTransitions(const Records& records)
{
    unsigned char working[TRANSITION_BYTES] = {};
    PutI32(working + 8, -1);
    m_music.transitions.resize(m_music.statePlaylists.size());
    for (int i = 0; i < records.count; ++i)
    {
        Overlay(working, records, i);
        const std::int32_t from = I32(working);
        if (from < 0 || from >= static_cast<std::int32_t>(m_music.transitions.size()))
        {
            continue;
        }
        m_music.transitions[static_cast<std::size_t>(from)].push_back(
            {I32(working + 8), working[12] != 0});
    }
}

bool Parser::Finish(int audioBytes)
{
    const NativeAudioFormat& format = m_music.format;
    if (!m_hasFormat)
    {
        return Fail("no Afmt chunk");
    }
    const bool adpcm = format.formatTag == FORMAT_IMA_ADPCM;
    if (adpcm)
    {
        if (const char* fault = ima_adpcm::CheckLayout(format.blockAlign, format.channels))
        {
            return Fail(fault);
        }
    }
    else if (format.formatTag != FORMAT_PCM || format.channels == 0 ||
             format.channels > MAX_CHANNELS || format.blockAlign != format.channels * 2)
    {
        return Fail("a format other than 16-bit PCM or IMA ADPCM of 1 to 8 channels");
    }
    if (!IsPlausibleSamplingRate(format.samplingRate))
    {
        return Fail("a sampling rate outside 1 to 384000 Hz");
    }
    if (m_music.segments.empty())
    {
        return Fail("no segments");
    }
    for (std::size_t i = 0; i < m_music.segments.size(); ++i)
    {
        const AudioSegment& segment = m_music.segments[i];
        if (segment.dataOffset < 0 || segment.dataSize < 0 || segment.frameCount <= 0 ||
            segment.dataSize > audioBytes - segment.dataOffset ||
            segment.frameCount > (adpcm ? ima_adpcm::FramesInBytes(
                                              segment.dataSize, format.blockAlign, format.channels)
                                        : segment.dataSize / format.blockAlign))
        {
            return Fail("a segment outside the audio data");
        }
        if (std::int64_t{segment.frameCount} * format.channels * 2 > INT32_MAX)
        {
            // Slots count decoded bytes in 32 bits.
            return Fail("a segment too long to decode");
        }
        ZellVector<std::int32_t>& cues = m_music.cues[i];
        const std::int32_t last = segment.frameCount - 1;
        if (cues.size() == 1)
        {
            cues.push_back(0);
        }
        if (cues.size() == 2)
        {
            cues.push_back(last);
        }
        cues.push_back(last);
    }
    if (m_music.statePlaylists.empty())
    {
        return Fail("no states");
    }
    for (const std::int32_t playlist : m_music.statePlaylists)
    {
        if (playlist < 0 || playlist >= m_music.playlists.GetNbPlaylists())
        {
            return Fail("a state names a playlist the file does not have");
        }
    }
    for (const ZellVector<TransitionParams>& list : m_music.transitions)
    {
        for (const TransitionParams& transition : list)
        {
            if (transition.ruleIndex < -1 ||
                transition.ruleIndex >= static_cast<std::int32_t>(m_music.rules.size()))
            {
                return Fail("a transition names a rule the file does not have");
            }
        }
    }
    if (const char* fault =
            m_music.playlists.CheckPlayable(static_cast<int>(m_music.segments.size())))
    {
        return Fail(fault);
    }
    return true;
}

}  // namespace

std::int32_t FramesOf(std::uint32_t rateHz, float seconds)
{
    // Held well inside 32 bits so that sums of a few frame counts cannot overflow either.
    constexpr double LIMIT = 1 << 28;
    const double frames = static_cast<double>(rateHz) * static_cast<double>(seconds);
    if (!std::isfinite(frames))
    {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(frames, -LIMIT, LIMIT));
}

bool ParseNativeMusic(StreamCursorInterface& cursor, NativeMusic& music)
{
    const int fileBytes = cursor.GetStream() != nullptr ? cursor.GetStream()->Size() : 0;
    unsigned char start[8] = {};
    if ((cursor.Tell() != 0 && cursor.Seek(0, 0) != 0) || cursor.Read(start, 8) != 8 ||
        std::memcmp(start, MAGIC, sizeof MAGIC) != 0)
    {
        logError("DecoderNative", "music stream", "not a ZelN music file");
        return false;
    }
    const std::uint32_t headerBytes = ReadU32Le(start + 4);
    unsigned char header[MAX_HEADER_BYTES] = {};
    if (headerBytes < MIN_HEADER_BYTES || headerBytes > MAX_HEADER_BYTES ||
        cursor.Read(header, static_cast<int>(headerBytes)) != static_cast<int>(headerBytes))
    {
        logError("DecoderNative", "music stream", "header size outside 16 to 36 bytes");
        return false;
    }
    const std::uint32_t dataOffset = ReadU32Le(header + DATA_OFFSET_FIELD);
    const std::uint32_t areaStart = 8 + headerBytes;
    if (dataOffset < areaStart + TRAILER_BYTES ||
        dataOffset > static_cast<std::uint32_t>(fileBytes))
    {
        logError("DecoderNative", "music stream", "data offset outside the file");
        return false;
    }
    music.dataOffset = static_cast<std::int32_t>(dataOffset);
    // The chunk area is read with one read.
    const int areaBytes = static_cast<int>(dataOffset - areaStart - TRAILER_BYTES);
    ZellVector<unsigned char> area(static_cast<std::size_t>(areaBytes));
    if (area.size() != static_cast<std::size_t>(areaBytes) ||
        (areaBytes > 0 && cursor.Read(area.data(), areaBytes) != areaBytes))
    {
        logError("DecoderNative", "music stream", "chunk area cut short");
        return false;
    }
    Parser parser(music);
    if (!parser.WalkChunks(area.data(), areaBytes) ||
        !parser.Finish(fileBytes - static_cast<int>(dataOffset)))
    {
        logError("DecoderNative", "music stream", parser.m_fault);
        return false;
    }
    return true;
}

}  // namespace zell
