#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zell
{

/// One song of the music folder: a file one of the engine's decoders takes.
struct MusicFolderSong
{
    /// The file's absolute path, inside the folder.
    std::string path;
    /// The file's name without its extension.
    std::string title;
    /// The engine's decoder type of the file (WAV, Ogg Vorbis or Musepack).
    int decoderType = 0;
};

/// One playlist: a folder of songs or an .m3u list; its songs index MusicFolderLibrary::songs.
struct MusicFolderPlaylist
{
    std::string name;
    std::vector<std::size_t> songs;
};

/// The music library a folder holds, read once.
struct MusicFolderLibrary
{
    std::vector<MusicFolderSong> songs;
    std::vector<MusicFolderPlaylist> playlists;
};

/// Bounds of a folder's reading; a folder is read by the user's choice but its files may come
/// from anywhere.
struct MusicFolderLimits
{
    std::size_t maxSongs = 4096;
    std::size_t maxPlaylists = 256;
    /// Entries looked at in all, songs or not.
    std::size_t maxEntries = 16384;
    /// Folder depth below the music folder.
    int maxDepth = 8;
    /// Bytes of an .m3u list read; the rest is cut.
    std::size_t maxListBytes = 256 * 1024;
};

/// Reads the songs and playlists of folder: every folder holding songs is a playlist named by
/// its path below the music folder, every .m3u list one named by its file. Songs are recognised
/// by their first bytes (WAV, Ogg, Musepack); others are skipped with one line. Nothing outside
/// the folder is taken: links and list lines that leave it are refused with one line per list.
/// False (with one line) when the folder cannot be read or holds no song.
[[nodiscard]] bool ReadMusicFolder(const std::string& folder, const MusicFolderLimits& limits,
                                   MusicFolderLibrary& library);

}  // namespace zell
