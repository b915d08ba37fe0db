#include "platform/SdlClipboard.h"

#include "base/Log.h"

#include <SDL.h>

namespace platform
{

void SdlClipboard::setText(const char* text)
{
    if (SDL_SetClipboardText(text != nullptr ? text : "") != 0)
        Logf(LogLevel::Warning, "SdlClipboard: the text was not copied: %s", SDL_GetError());
}

const char* SdlClipboard::getText()
{
    if (SDL_HasClipboardText() != SDL_TRUE)
        return nullptr;
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return nullptr;
    m_text = text;
    SDL_free(text);
    return m_text.c_str();
}

}  // namespace platform
