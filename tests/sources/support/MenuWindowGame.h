#pragma once

#include "Core/Verizude/IrrFactory.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "support/LevelGame.h"

#include "folio/Folio.h"
#include "quire/edit_text_character.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

/// The game in a window (run under xvfb-run), pressed through SDL like a player: fingers on the
/// 480 x 320 menu movies, text typed into the shell's text entry. As the program does, the device
/// (made at the first frame) takes the game's file system and scene manager.
class MenuWindowGame : public LevelGame
{
protected:
    MenuWindowGame() : LevelGame(false), m_previousFactory(ferrix::CIrrFactory::s_instance)
    {
        ferrix::CIrrFactory::s_instance = &IrrFactory::s_factory;
    }
    ~MenuWindowGame() override { ferrix::CIrrFactory::s_instance = m_previousFactory; }
    MenuWindowGame(const MenuWindowGame&) = delete;
    MenuWindowGame& operator=(const MenuWindowGame&) = delete;

    static std::string CurrentMenu()
    {
        const MenuBase* menu = GSFlashMenu::s_inst.m_currentMenu;
        return menu != nullptr ? menu->GetName() : "none";
    }
    /// A finger at (x, y), parts of the window, then a frame.
    void Finger(Uint32 type, float x, float y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = 3;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = 1.0f;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        m_glView->pollEvents(*m_view);
        Frame();
    }
    /// A tap at movie pixel (x, y) of the 480 x 320 movie, then a few frames.
    void Tap(float x, float y)
    {
        Finger(SDL_FINGERDOWN, x / 480.0f, y / 320.0f);
        Finger(SDL_FINGERUP, x / 480.0f, y / 320.0f);
        for (int frame = 0; frame < 5; ++frame)
        {
            Frame();
        }
    }
    /// A finger pressed at movie pixel (x, y) and moved by dx pixels in steps, then lifted.
    void Swipe(float x, float y, float dx)
    {
        constexpr int STEPS = 4;
        Finger(SDL_FINGERDOWN, x / 480.0f, y / 320.0f);
        for (int step = 1; step <= STEPS; ++step)
        {
            Finger(SDL_FINGERMOTION, (x + dx * static_cast<float>(step) / STEPS) / 480.0f,
                   y / 320.0f);
        }
        Finger(SDL_FINGERUP, (x + dx) / 480.0f, y / 320.0f);
    }
    /// Types text into the open text entry and confirms it with Return.
    void Type(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_RETURN;
        key.key.keysym.scancode = SDL_SCANCODE_RETURN;
        ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
        key.type = SDL_KEYUP;
        ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
        m_glView->pollEvents(*m_view);
        Frame();
    }
    /// Runs frames until pred holds, at most frames of them; whether it held.
    template <class Pred>
    bool RunUntil(Pred pred, int frames)
    {
        for (int frame = 0; frame < frames && !pred(); ++frame)
        {
            Frame();
        }
        return pred();
    }
    /// The text of the edit-text field at path of the main-menus movie, or of the shared
    /// movie (the options') when that holds it.
    static std::string FieldText(const char* path)
    {
        const MenuManager* menus = MenuManager::GetInstance();
        quire::character* found = menus->GetRoot()->Find(path);
        found = found != nullptr
                    ? found
                    : menus->m_multiMenuManager.GetMovie(MenuManager::MOVIE_SHARED)->Find(path);
        auto* field = quire::cast_to<quire::edit_text_character>(found);
        return field != nullptr ? field->get_text_value().c_str() : "<no field>";
    }

private:
    ferrix::CIrrFactory* m_previousFactory;
};
