#pragma once

#include "ferrix/gui/IGUIFont.h"

#include <cwchar>
#include <string>
#include <vector>

namespace testing_support
{

/// A font of 10-pixel-wide, 12-pixel-high characters that records what it is asked to draw.
class FixedWidthFont : public ferrix::gui::IGUIFont
{
public:
    struct SDraw
    {
        std::wstring Text;
        ferrix::core::rect<ferrix::core::s32> Position;
        bool HCenter;
        bool VCenter;
    };

    void draw(const wchar_t* text, const ferrix::core::rect<ferrix::core::s32>& position,
              ferrix::video::SColor, bool hcenter, bool vcenter,
              const ferrix::core::rect<ferrix::core::s32>*) override
    {
        draws.push_back({text, position, hcenter, vcenter});
    }
    void draw(const char*, const ferrix::core::rect<ferrix::core::s32>&, ferrix::video::SColor,
              bool, bool, const ferrix::core::rect<ferrix::core::s32>*) override
    {
    }
    void drawInTexture(const wchar_t*, ferrix::video::ITexture*,
                       const ferrix::core::rect<ferrix::core::s32>&, ferrix::video::SColor, bool,
                       bool) override
    {
    }
    void drawInTexture(const char*, ferrix::video::ITexture*,
                       const ferrix::core::rect<ferrix::core::s32>&, ferrix::video::SColor, bool,
                       bool) override
    {
    }
    ferrix::core::dimension2d<ferrix::core::s32> getDimension(const wchar_t* text) const override
    {
        return {static_cast<ferrix::core::s32>(std::wcslen(text)) * 10, 12};
    }
    ferrix::core::dimension2d<ferrix::core::s32> getDimension(const char* text) const override
    {
        return {static_cast<ferrix::core::s32>(std::char_traits<char>::length(text)) * 10, 12};
    }
    ferrix::core::s32 getCharacterFromPos(const wchar_t* text,
                                          ferrix::core::s32 pixelX) const override
    {
        const auto index = pixelX / 10;
        return index < static_cast<ferrix::core::s32>(std::wcslen(text)) ? index : -1;
    }
    void setKerningWidth(ferrix::core::s32) override {}
    void setKerningHeight(ferrix::core::s32) override {}
    void setBorder(ferrix::core::u32, ferrix::video::SColor) override {}
    ferrix::core::s32 getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
    ferrix::core::s32 getKerningHeight() const override { return 0; }
    void setTracking(ferrix::core::s32 value) override { tracking = value; }
    ferrix::core::s32 getTracking() const override { return tracking; }

    ferrix::core::s32 tracking = 0;
    std::vector<SDraw> draws;
};

}  // namespace testing_support
