#include "Game/Menus/QuireUtils.h"

#include "Core/Application/Application.h"
#include "Core/Device/DeviceLanguage.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"
#include "quire/as_value.h"
#include "quire/edit_text_character.h"
#include "quire/effect.h"
#include "quire/font.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"
#include "quire/value_types.h"

bool QuireUtils::GotoFrame(quire::character* clip, const char* label)
{
    auto* movieClip = quire::cast_to<quire::sprite_instance>(clip);
    if (movieClip == nullptr || label == nullptr)
    {
        return false;
    }
    const int frame = movieClip->get_frameid_from_label(label);
    if (frame < 0)
    {
        return false;
    }
    (void)movieClip->goto_frame(frame);
    movieClip->set_play_state(quire::character::STOP);
    return true;
}

bool QuireUtils::PlayAnim(Folio* movie, quire::character* clip, const char* name)
{
    if (movie == nullptr || clip == nullptr || name == nullptr)
    {
        return false;
    }
    if (movie->PlayAnim(clip, name))
    {
        return true;
    }
    quire::as_value member;
    return clip->get_member(quire::qu_stringi(name), &member) && member.is_function() &&
           movie->InvokeASCallback(clip, name, nullptr, 0);
}

bool QuireUtils::PlayAnim(Folio* movie, const char* path, const char* name)
{
    return movie != nullptr && PlayAnim(movie, movie->Find(path), name);
}

bool QuireUtils::GetAbsoluteBoundingRect(quire::character* clip, quire::rect& out)
{
    if (clip == nullptr)
    {
        return false;
    }
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    for (quire::character* parent = clip->get_parent(); parent != nullptr;
         parent = parent->get_parent())
    {
        offsetX += parent->get_matrix().m_[0][2];
        offsetY += parent->get_matrix().m_[1][2];
    }
    quire::rect bound;
    clip->get_bound(&bound);
    constexpr float TWIPS_PER_PIXEL = 20.0f;
    out.m_x_min = (bound.m_x_min + offsetX) / TWIPS_PER_PIXEL;
    out.m_x_max = (bound.m_x_max + offsetX) / TWIPS_PER_PIXEL;
    out.m_y_min = (bound.m_y_min + offsetY) / TWIPS_PER_PIXEL;
    out.m_y_max = (bound.m_y_max + offsetY) / TWIPS_PER_PIXEL;
    return true;
}

namespace
{

/// Movie pixels per screen pixel along one axis of the display rectangle.
float InvPixelScale(Folio* movie, bool across)
{
    const quire::root* root = movie != nullptr ? movie->GetRoot() : nullptr;
    if (root == nullptr)
    {
        return 1.0f;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    root->get_display_bounds(&x, &y, &width, &height);
    const int screen = across ? width : height;
    const int movieSize = across ? root->get_movie_width() : root->get_movie_height();
    return screen > 0 && movieSize > 0 ? static_cast<float>(movieSize) / static_cast<float>(screen)
                                       : 1.0f;
}

}  // namespace

float QuireUtils::GetInvPixelScaleX(Folio* movie)
{
    return InvPixelScale(movie, true);
}

float QuireUtils::GetInvPixelScaleY(Folio* movie)
{
    return InvPixelScale(movie, false);
}

ferrix::core::rect<ferrix::core::s32> QuireUtils::ToScreenRect(const quire::rect& rect,
                                                               Folio* movie)
{
    const float sx = GetInvPixelScaleX(movie);
    const float sy = GetInvPixelScaleY(movie);
    return ferrix::core::rect<ferrix::core::s32>(static_cast<ferrix::core::s32>(rect.m_x_min / sx),
                                                 static_cast<ferrix::core::s32>(rect.m_y_min / sy),
                                                 static_cast<ferrix::core::s32>(rect.m_x_max / sx),
                                                 static_cast<ferrix::core::s32>(rect.m_y_max / sy));
}

int QuireUtils::PreloadGlyph(const char* text, quire::character* field, Folio* movie)
{
    auto* textField = quire::cast_to<quire::edit_text_character>(field);
    quire::font* font = textField != nullptr ? textField->get_font() : nullptr;
    if (textField == nullptr || movie == nullptr || font == nullptr)
    {
        return 0;
    }
    if (text == nullptr)
    {
        text = textField->get_text_value().c_str();
    }
    const int size = static_cast<int>(textField->get_text_height() / 20.0f);
    const char* name = font->get_name().c_str();
    int preloaded = 0;
    for (const quire::filter& glyphFilter : textField->get_effect().m_filters)
    {
        preloaded += movie->PreloadGlyphs(text, name, size, font->is_bold(), font->is_italic(),
                                          &glyphFilter);
    }
    return preloaded +
           movie->PreloadGlyphs(text, name, size, font->is_bold(), font->is_italic(), nullptr);
}

// ---- Texture loader ----

std::string QuireUtils::TextureFileOf(const char* name, std::int32_t language)
{
    const std::string image = name != nullptr ? name : "";
    if (image == "menus/splash_final.tga")
    {
        return SplashImagePath(language);
    }
    if (image == "menus/velmarch.tga")
    {
        return PubImagePath(language);
    }
    return "data/" + image;
}

ferrix::video::ITexture* QuireUtils::SwfTextureLoader(const char* name, int, int)
{
    const Application& app = Singleton<Application>::s_inst;
    ferrix::video::IVideoDriver* driver =
        app.m_device != nullptr ? app.m_device->getVideoDriver() : nullptr;
    ferrix::video::CTextureManager* textures =
        driver != nullptr ? driver->getTextureManager() : nullptr;
    if (textures == nullptr || name == nullptr)
    {
        return nullptr;
    }
    const std::int32_t language =
        app.m_settings != nullptr ? app.m_settings->getLanguage() : LANGUAGE_ENGLISH;
    return textures->getTexture(TextureFileOf(name, language).c_str()).get();
}
