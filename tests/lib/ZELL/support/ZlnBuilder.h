#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zell_test
{

/// Writes interactive music files in memory for the decoder's tests. Frame f of segment s holds
/// the sample s * SEGMENT_STRIDE + f in every channel, so a decoded sample tells which segment
/// and frame played.
struct ZlnBuilder
{
    static constexpr int SEGMENT_STRIDE = 8000;

    struct Element
    {
        int segment = 0;
        int entry = 0;
        int playToEnd = 0;
        int playCount = 1;
        int weight = 1;
    };
    struct Group
    {
        int type = 0;
        int window = -1;
        int loopCount = 1;
        int playLimit = 0x7FFFFFFF;
        std::vector<Element> elements;
    };
    struct Playlist
    {
        int mode = 0;
        int playCount = -1;
        std::vector<Group> groups;
    };
    struct Rule
    {
        int sync = 0;
        int trigger = 0;
        int entry = 0;
        int end = 0;
        float fadeIn = 0.0f;
        float fadeInEnd = 0.0f;
        float fadeOut = 0.0f;
        float fadeOutDelay = 0.0f;
    };
    struct Transition
    {
        int rule = -1;
        bool restart = false;
    };

    int rate = 8000;
    int channels = 1;
    /// Frames of each segment, at most SEGMENT_STRIDE.
    std::vector<int> segmentFrames;
    /// Cue frames of each segment, in file order.
    std::vector<std::vector<int>> cues;
    std::vector<Playlist> playlists;
    std::vector<Rule> rules;
    /// Name and playlist of each state.
    std::vector<std::pair<std::string, int>> states;
    /// Per from-state, one transition per state.
    std::vector<std::vector<Transition>> transitions;

    /// A music of one playlist per segment, playing it endlessly, and one state per playlist
    /// named "s0", "s1", ...; no rules.
    static ZlnBuilder OneStatePerSegment(std::vector<int> frames)
    {
        ZlnBuilder music;
        music.segmentFrames = frames;
        music.cues.resize(frames.size());
        for (std::size_t s = 0; s < frames.size(); ++s)
        {
            Group group;
            group.elements.push_back({static_cast<int>(s)});
            music.playlists.push_back({0, -1, {group}});
            music.states.emplace_back("s" + std::to_string(s), static_cast<int>(s));
        }
        return music;
    }

    std::string Build() const
    {
        std::string area;
        std::string format;
        U16(format, 1);
        U16(format, static_cast<std::uint32_t>(channels));
        U32(format, static_cast<std::uint32_t>(rate));
        U16(format, static_cast<std::uint32_t>(2 * channels));
        U16(format, 16);
        Chunk(area, "Afmt", format);

        std::string audio;
        std::vector<std::vector<int>> segments;
        std::vector<std::vector<int>> cueRecords;
        for (std::size_t s = 0; s < segmentFrames.size(); ++s)
        {
            segments.push_back({static_cast<int>(audio.size()), segmentFrames[s] * 2 * channels,
                                segmentFrames[s], 0, 0, 0});
            for (int f = 0; f < segmentFrames[s]; ++f)
            {
                for (int c = 0; c < channels; ++c)
                {
                    U16(audio, static_cast<std::uint32_t>(s * SEGMENT_STRIDE + f));
                }
            }
            for (int cue : s < cues.size() ? cues[s] : std::vector<int>())
            {
                cueRecords.push_back({-1, static_cast<int>(s), cue});
            }
        }
        Records(area, "Segm", segments);
        Records(area, "Cues", cueRecords);

        std::vector<std::vector<int>> lists;
        std::vector<std::vector<int>> groups;
        std::vector<std::vector<int>> elements;
        for (std::size_t p = 0; p < playlists.size(); ++p)
        {
            lists.push_back({playlists[p].mode, playlists[p].playCount});
            int number = 0;
            for (std::size_t g = 0; g < playlists[p].groups.size(); ++g)
            {
                const Group& group = playlists[p].groups[g];
                groups.push_back({static_cast<int>(p), 0, group.type, group.window, group.loopCount,
                                  group.playLimit});
                for (const Element& e : group.elements)
                {
                    elements.push_back({static_cast<int>(p), number++, static_cast<int>(g),
                                        e.segment, e.entry, e.playToEnd, e.playCount, e.weight});
                }
            }
        }
        Records(area, "Plst", lists);
        Records(area, "Grps", groups);
        Records(area, "Grpe", elements);

        std::string ruleChunk;
        U32(ruleChunk, static_cast<std::uint32_t>(rules.size()));
        for (const Rule& r : rules)
        {
            for (int v : {r.sync, r.trigger, r.entry, r.end})
            {
                U32(ruleChunk, static_cast<std::uint32_t>(v));
            }
            for (float v : {r.fadeIn, r.fadeInEnd, r.fadeOut, r.fadeOutDelay})
            {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &v, 4);
                U32(ruleChunk, bits);
            }
            U32(ruleChunk, 0);
        }
        Chunk(area, "Rule", ruleChunk);

        std::string stateChunk;
        U32(stateChunk, static_cast<std::uint32_t>(states.size()));
        for (const auto& [name, playlist] : states)
        {
            U32(stateChunk, static_cast<std::uint32_t>(playlist));
            std::string padded = name;
            padded.resize(28, '\0');
            stateChunk += padded;
        }
        Chunk(area, "Stat", stateChunk);

        std::vector<std::vector<int>> transitionRecords;
        for (std::size_t from = 0; from < transitions.size(); ++from)
        {
            for (const Transition& t : transitions[from])
            {
                transitionRecords.push_back({static_cast<int>(from), 0, t.rule, t.restart ? 1 : 0});
            }
        }
        Records(area, "Trsn", transitionRecords);

        std::string file = "ZelN";
        U32(file, 16);
        const auto dataOffset = static_cast<std::uint32_t>(8 + 16 + area.size() + 8);
        for (std::uint32_t v : {1U, 0U, 0U, dataOffset})
        {
            U32(file, v);
        }
        return file + area + std::string(8, '\0') + audio;
    }

    static void U16(std::string& out, std::uint32_t v)
    {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8 & 0xFF);
    }
    static void U32(std::string& out, std::uint32_t v)
    {
        U16(out, v & 0xFFFF);
        U16(out, v >> 16);
    }
    static void Chunk(std::string& out, const char* id, const std::string& payload)
    {
        out += std::string(id, 4);
        U32(out, static_cast<std::uint32_t>(payload.size()));
        out += payload;
    }
    static void Records(std::string& out, const char* id, const std::vector<std::vector<int>>& rows)
    {
        std::string payload;
        U32(payload, static_cast<std::uint32_t>(rows.size()));
        for (const std::vector<int>& row : rows)
        {
            for (int v : row)
            {
                U32(payload, static_cast<std::uint32_t>(v));
            }
        }
        Chunk(out, id, payload);
    }
};

}  // namespace zell_test
