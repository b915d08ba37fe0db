#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

/// A FILE that closes itself.
struct PictureFileCloser
{
    void operator()(std::FILE* file) const { (void)std::fclose(file); }
};
using PictureFile = std::unique_ptr<std::FILE, PictureFileCloser>;

/// The player's picture folder, the device photo library's stand-in: the PNG files directly in
/// it. Its files are outside input: only plain files that are entries of the folder itself (no
/// links, no paths) of at most MAX_PICTURE_BYTES are opened. Any thread.
class PhotoLibraryFolder
{
public:
    /// The most pictures listed; the rest of a larger folder is left out (logged once).
    static constexpr std::size_t MAX_PICTURES = 256;
    /// The largest picture file opened, in bytes.
    static constexpr std::uintmax_t MAX_PICTURE_BYTES = 16u * 1024u * 1024u;

    /// folder "" is none: it lists nothing.
    explicit PhotoLibraryFolder(std::string folder) : m_folder(std::move(folder)) {}

    [[nodiscard]] const std::string& folder() const { return m_folder; }
    /// The names of the folder's pictures ("*.png", any case, plain files), sorted; empty (one
    /// log line naming the folder) when it is missing or not a folder. A link or other
    /// non-plain entry named like a picture is left out with one log line naming it.
    [[nodiscard]] std::vector<std::string> List() const;
    /// The picture name of the folder opened for reading; null (one log line naming the file
    /// and why) for a name that is not a plain entry of the folder, a link, a file that is not
    /// plain or one above MAX_PICTURE_BYTES.
    [[nodiscard]] PictureFile Open(const std::string& name) const;

private:
    std::string m_folder;
};
