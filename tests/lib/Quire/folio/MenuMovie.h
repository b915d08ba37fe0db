#pragma once

#include "QuireTestPaths.h"
#include "folio/Folio.h"
#include "quire/sprite_instance.h"

#include "Game/Menus/MenuFileSystem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace folio_test
{

/// The short name of an event type, as the tests write their expected call orders.
inline std::string EventName(Vellum::EventType type)
{
    static const char* const NAMES[] = {"focus_in",  "focus_out", "clicked",   "3",
                                        "press",     "drag",      "release",   "release_outside",
                                        "roll_over", "roll_out",  "drag_over", "drag_out"};
    return NAMES[static_cast<int>(type)];
}

/// Every call the listener or the menu states see, as "event:name" texts in order.
struct CallLog
{
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

/// A listener that writes each event and fscommand to a log, refuses the event types in
/// refused and marks those in handled as handled.
class RecordingListener : public Vellum::EventListener
{
public:
    explicit RecordingListener(CallLog& log) : m_log(log) {}

    void OnEvent(Vellum::Event& event) override
    {
        m_log.calls.push_back(EventName(event.type) + ":" + event.name);
        event.handled = handled.count(event.type) != 0;
    }
    void OnFSCommand(const char* command, const char* args) override
    {
        m_log.calls.push_back(std::string("fs:") + command + ":" + args);
    }
    bool CanHandleEvent(Vellum::Event& event) override { return refused.count(event.type) == 0; }

    std::set<Vellum::EventType> refused;
    std::set<Vellum::EventType> handled;

private:
    CallLog& m_log;
};

/// A menu state that writes every call it gets to a log as "name.Call".
class RecordingState : public Folio::State
{
public:
    RecordingState(const char* name, CallLog& log) : Folio::State(name), m_log(log) {}

    using Folio::State::Update;
    using Folio::State::UpdateBackground;
    void Create() override { Note("Create"); }
    void Show() override { Note("Show"); }
    void Hide() override { Note("Hide"); }
    void GotFocus() override { Note("GotFocus"); }
    void LostFocus() override { Note("LostFocus"); }
    void Update(int) override { Note("Update"); }
    void UpdateBackground(int) override { Note("UpdateBackground"); }
    void OnEvent(Vellum::Event& event) override { Note(EventName(event.type) + ":" + event.name); }
    void OnFSCommand(const char* command, const char* args) override
    {
        Note(std::string("fs:") + command + ":" + args);
    }

private:
    void Note(const std::string& call)
    {
        m_log.calls.push_back(std::string(GetName()) + "." + call);
    }

    CallLog& m_log;
};

/// The writer-made menu movie (fixtures/folio_menu_movie.json: menus menu_main and
/// menu_options of "btn" clips with state labels, a stray btn_quit under the root) loaded into
/// a Folio through the flash layer's own set-up, without a render handler. The screen is the
/// movie's 480 x 320 pixels.
class MenuMovieTest : public ::testing::Test
{
protected:
    static constexpr int FRAME_MS = 34;

    MenuMovieTest()
    {
        EXPECT_TRUE(MenuFileSystem::SetRoot(QUIRE_FIXTURE_DIR));
        (void)Vellum::Initialize(Vellum::InitializationParameters{});
        EXPECT_TRUE(folio.Load("folio_menu_movie.swf", nullptr));
        if (folio.GetRoot() != nullptr)
        {
            folio.SetViewport(0, 0, 480, 320);
            // The first frame runs its script: the text field and the handlers.
            folio.Update(FRAME_MS, false);
        }
    }
    ~MenuMovieTest() override
    {
        folio.Unload();
        Vellum::Finalize();
    }

    /// The clip at path; fails the test when it is missing.
    quire::sprite_instance* Clip(const char* path)
    {
        auto* clip = quire::cast_to<quire::sprite_instance>(folio.Find(path));
        EXPECT_NE(clip, nullptr) << path;
        return clip;
    }
    /// The label of the frame clip shows, found by trying each label of the button clips.
    static std::string Label(quire::sprite_instance* clip)
    {
        static const char* const LABELS[] = {"show",    "hide",     "focus_in", "focus_out",
                                             "pressed", "released", "clicked"};
        const int frame = clip->get_current_frame();
        for (const char* label : LABELS)
        {
            int labelled = -1;
            if (clip->get_movie_definition()->get_labeled_frame(label, &labelled) &&
                labelled == frame)
            {
                return label;
            }
        }
        return std::to_string(frame);
    }
    void Touch(float x, float y, int state, int controller = 0)
    {
        Vellum::Cursor cursor;
        cursor.x = x;
        cursor.y = y;
        cursor.state = state;
        folio.UpdateCursor(cursor, controller);
    }

    CallLog log;
    Folio folio;
};

}  // namespace folio_test
