#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

/// The faces the portal's native views write with: the bundle's plain and bold device fonts, and
/// its Asian face for the characters those lack. Main thread only.
class PortalFonts
{
public:
    /// A glyph's coverage (one byte a pixel, rows top first) and where it sits against the pen
    /// on the baseline, in pixels.
    struct Glyph
    {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        int advance = 0;
        std::vector<std::uint8_t> coverage;
    };

    PortalFonts() = default;
    ~PortalFonts();
    PortalFonts(const PortalFonts&) = delete;
    PortalFonts& operator=(const PortalFonts&) = delete;

    /// Loads the faces from bundleFolder; false (logged) when not even the plain face loads,
    /// and then every glyph is missing.
    [[nodiscard]] bool Load(const std::string& bundleFolder);
    /// The glyph of code at sizePx pixels (1 to MAX_SIZE_PX; bold: from the bold face when it
    /// has it); null when no face has it. Valid until the next call.
    [[nodiscard]] const Glyph* Find(char32_t code, int sizePx, bool bold);
    /// The plain face's ascent and descent (positive) at sizePx, in pixels; 0 without a face.
    [[nodiscard]] int Ascent(int sizePx);
    [[nodiscard]] int Descent(int sizePx);

    static constexpr int MAX_SIZE_PX = 256;

private:
    enum Face
    {
        PLAIN,
        BOLD,
        ASIAN,
        FACE_COUNT
    };

    /// Renders code from face at sizePx into glyph; false when the face lacks it.
    bool Render(FT_FaceRec_* face, char32_t code, int sizePx, Glyph& glyph);
    /// Sets the plain face to sizePx; false without a plain face or outside the sizes.
    bool SizePlain(int sizePx);

    FT_LibraryRec_* m_library = nullptr;
    std::array<FT_FaceRec_*, FACE_COUNT> m_faces{};
    std::unordered_map<std::uint64_t, Glyph> m_glyphs;
};
