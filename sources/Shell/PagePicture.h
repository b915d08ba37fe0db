#pragma once

#include <cstdint>
#include <vector>

namespace platform
{
class WebView;
}  // namespace platform

/// A picture in memory: RGBA, rows top first, width x height pixels (empty: none).
struct RgbaPicture
{
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;

    [[nodiscard]] bool Empty() const { return rgba.empty(); }
};

/// The newest picture a web page sent, decoded. A page that once sent a damaged picture is not
/// read again: its browser is broken, and each picture would log again. Main thread only.
class PagePicture
{
public:
    /// Takes page's newest picture; false when none came or it is damaged (logged once). The
    /// last good picture stays until a new one comes.
    bool Take(platform::WebView& page);
    /// Forgets the picture and a damaged page (a new page takes the place).
    void Clear();
    [[nodiscard]] const RgbaPicture& Picture() const { return m_picture; }

private:
    std::vector<std::uint8_t> m_png;
    RgbaPicture m_picture;
    bool m_badPicture = false;
};
