// The music folder is read once, breadth-bounded: every count is capped before anything grows,
// every path is made canonical and must stay below the folder, and each kind of refusal is told
// in one line per list or per reading, never per file.
#include "MusicFolder.h"

#include "ZellLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

namespace zell
{
namespace
{

namespace fs = std::filesystem;

constexpr int DECODER_WAV = 1;
constexpr int DECODER_VORBIS = 2;
constexpr int DECODER_MUSEPACK = 3;

/// The decoder type of a file by its first bytes; 0 when no decoder of the engine takes it or
/// the file cannot be read.
int DecoderTypeOf(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return 0;
    }
    char magic[12] = {};
    const std::size_t read = std::fread(magic, 1, sizeof(magic), file);
    (void)std::fclose(file);
    const std::string_view head(magic, read);
    // A WAV file is a RIFF file of form "WAVE"; the size between the two is the decoder's.
    if (head.size() == sizeof(magic) && head.substr(0, 4) == "RIFF" && head.substr(8) == "WAVE")
    {
        return DECODER_WAV;
    }
    if (head.substr(0, 4) == "OggS")
    {
        return DECODER_VORBIS;
    }
    if (head.substr(0, 4) == "MPCK")
    {
        return DECODER_MUSEPACK;
    }
    return 0;
}

/// name with its control characters (a line break in a file name) as '?', so that a title or a
/// playlist's name shows on one line.
std::string Printable(std::string name)
{
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, '?');
    return name;
}

bool IsList(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".m3u";
}

class FolderReader
{
public:
    FolderReader(const MusicFolderLimits& limits, MusicFolderLibrary& library)
        : m_limits(limits), m_library(library)
    {
    }

    bool Read(const std::string& folder)
    {
        std::error_code error;
        const fs::path root = fs::canonical(folder, error);
        if (error || !fs::is_directory(root, error))
        {
            logError("music", folder.c_str(), "is not a readable folder");
            return false;
        }
        m_root = root.string();
        ScanFolder(root, 0);
        for (const fs::path& list : m_lists)
        {
            ReadList(list);
        }
        ReportSkipped(folder);
        if (m_library.songs.empty())
        {
            logError("music", folder.c_str(), "holds no song");
            return false;
        }
        return true;
    }

private:
    /// The canonical path when it exists and stays below the folder, else empty.
    [[nodiscard]] std::string Inside(const fs::path& path) const
    {
        std::error_code error;
        const std::string canonical = fs::canonical(path, error).string();
        if (error || canonical.size() <= m_root.size() ||
            canonical.compare(0, m_root.size(), m_root) != 0 || canonical[m_root.size()] != '/')
        {
            return {};
        }
        return canonical;
    }

    /// The song's index, added when new; -1 when it is no song or the library is full.
    long AddSong(const std::string& path)
    {
        if (const auto known = m_songIndex.find(path); known != m_songIndex.end())
        {
            return static_cast<long>(known->second);
        }
        // Only plain files are opened: a pipe or a device would block or never end.
        std::error_code error;
        const int type = fs::is_regular_file(path, error) ? DecoderTypeOf(path) : 0;
        if (type == 0)
        {
            if (m_skipped++ == 0)
            {
                m_firstSkipped = path;
            }
            return -1;
        }
        if (m_library.songs.size() >= m_limits.maxSongs)
        {
            m_full = true;
            return -1;
        }
        const std::size_t index = m_library.songs.size();
        m_library.songs.push_back({path, Printable(fs::path(path).stem().string()), type});
        m_songIndex.emplace(path, index);
        return static_cast<long>(index);
    }

    void AddPlaylist(std::string name, std::vector<std::size_t> songs)
    {
        name = Printable(std::move(name));
        if (songs.empty())
        {
            return;
        }
        if (m_library.playlists.size() >= m_limits.maxPlaylists)
        {
            m_full = true;
            return;
        }
        const std::string base = name;
        for (int copy = 2; m_playlistNames.count(name) != 0; ++copy)
        {
            name = base + " " + std::to_string(copy);
        }
        m_playlistNames.insert(name);
        m_library.playlists.push_back({std::move(name), std::move(songs)});
    }

    void ScanFolder(const fs::path& folder, int depth)
    {
        std::error_code error;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
        {
            if (++m_entries > m_limits.maxEntries)
            {
                m_full = true;
                break;
            }
            entries.push_back(it->path());
        }
        if (error)
        {
            logError("music", folder.string().c_str(), "cannot be listed, skipped");
        }
        std::sort(entries.begin(), entries.end());
        std::vector<std::size_t> songs;
        for (const fs::path& entry : entries)
        {
            const std::string inside = Inside(entry);
            if (inside.empty())
            {
                ++m_outside;
                continue;
            }
            if (fs::is_directory(inside, error))
            {
                if (depth + 1 < m_limits.maxDepth)
                {
                    ScanFolder(inside, depth + 1);
                }
                continue;
            }
            if (IsList(entry) && fs::is_regular_file(inside, error))
            {
                m_lists.push_back(inside);
                continue;
            }
            if (const long song = AddSong(inside); song >= 0)
            {
                songs.push_back(static_cast<std::size_t>(song));
            }
        }
        if (depth > 0)
        {
            AddPlaylist(fs::relative(folder, m_root, error).string(), std::move(songs));
        }
    }

    void ReadList(const fs::path& list)
    {
        std::FILE* file = std::fopen(list.c_str(), "rb");
        if (file == nullptr)
        {
            logError("music", list.c_str(), "cannot be read, skipped");
            return;
        }
        std::string text(m_limits.maxListBytes + 1, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), file));
        (void)std::fclose(file);
        if (text.size() > m_limits.maxListBytes)
        {
            text.resize(m_limits.maxListBytes);
            logError("music", list.c_str(), "is longer than a list may be, the rest is cut");
        }
        std::vector<std::size_t> songs;
        std::size_t refused = 0;
        std::size_t firstRefused = 0;
        std::size_t lineNumber = 0;
        for (std::size_t start = 0; start < text.size();)
        {
            std::size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end;
            std::string line = text.substr(start, end - start);
            start = end + 1;
            ++lineNumber;
            if (!line.empty() && line.back() == '\r')
            {
                line.pop_back();
            }
            if (line.empty() || line[0] == '#')
            {
                continue;
            }
            const fs::path target = line[0] == '/' ? fs::path(line) : list.parent_path() / line;
            const std::string inside = Inside(target);
            if (inside.empty())
            {
                if (refused++ == 0)
                {
                    firstRefused = lineNumber;
                }
                continue;
            }
            if (const long song = AddSong(inside); song >= 0 && songs.size() < m_limits.maxSongs)
            {
                songs.push_back(static_cast<std::size_t>(song));
            }
        }
        if (refused > 0)
        {
            const std::string message = std::to_string(refused) +
                                        " lines name no file inside the music folder, refused " +
                                        "(the first, line " + std::to_string(firstRefused) + ")";
            logError("music", list.c_str(), message.c_str());
        }
        AddPlaylist(list.stem().string(), std::move(songs));
    }

    void ReportSkipped(const std::string& folder) const
    {
        if (m_skipped > 0)
        {
            const std::string message =
                std::to_string(m_skipped) +
                " files are not WAV, Ogg Vorbis or Musepack and are skipped (the first " +
                m_firstSkipped + ")";
            logError("music", folder.c_str(), message.c_str());
        }
        if (m_outside > 0)
        {
            const std::string message =
                std::to_string(m_outside) + " links lead outside the music folder, not followed";
            logError("music", folder.c_str(), message.c_str());
        }
        if (m_full)
        {
            logError("music", folder.c_str(),
                     "holds more songs, playlists or files than are read, the rest is left out");
        }
    }

    const MusicFolderLimits& m_limits;
    MusicFolderLibrary& m_library;
    std::string m_root;
    std::vector<fs::path> m_lists;
    std::map<std::string, std::size_t> m_songIndex;
    std::set<std::string> m_playlistNames;
    std::size_t m_entries = 0;
    std::size_t m_skipped = 0;
    std::string m_firstSkipped;
    std::size_t m_outside = 0;
    bool m_full = false;
};

}  // namespace

bool ReadMusicFolder(const std::string& folder, const MusicFolderLimits& limits,
                     MusicFolderLibrary& library)
{
    library = MusicFolderLibrary();
    return FolderReader(limits, library).Read(folder);
}

}  // namespace zell
