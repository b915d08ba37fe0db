// The movie facade: the program-wide set-up of the flash player, the life and frame of one movie
// and the actions the game performs on its characters. Search is in Vellum_search.cpp, input in
// Vellum_input.cpp.
//
// Every text that reaches a fixed buffer here is formatted with a bound: FormatHTML cuts a result
// that would not fit the shared buffer and says so once in the log.
#include "folio/Vellum.h"

#include "quire/as_environment.h"
#include "quire/as_value.h"
#include "quire/bitmap_glyph_provider.h"
#include "quire/call_method.h"
#include "quire/edit_text_character.h"
#include "quire/fscommand.h"
#include "quire/glyph_provider.h"
#include "quire/log.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/qu_file.h"
#include "quire/qu_loadlib.h"
#include "quire/render_handler.h"
#include "quire/sprite_instance.h"
#include "quire/standard_method_map.h"
#include "quire/tag_loaders.h"
#include "quire/texture_loader.h"

#include "ferrix/debugger/CProfileScope.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

// ---- Program-wide state ----

/// The context of movies loaded without one; made by Initialize, dropped by Finalize.
quire::smart_ptr<quire::player_context> s_default_context;
/// The render handler Initialize made over the game's driver.
std::unique_ptr<quire::render_handler> s_render_handler;
/// The shared text of FormatHTML.
char s_stringBuffer[Vellum::s_stringBufferSize];

quire::qu_file* file_opener(const char* fileName)
{
    return new quire::qu_file(fileName, "rb");
}

void message_log(const char* text)
{
    if (quire::get_verbose_parse())
    {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

void log_callback(bool error, const char* text)
{
    message_log(text);
    if (error)
    {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

void fscommand_callback_handler(quire::character* movie, const char* command, const char* args)
{
    quire::player* owner = movie != nullptr ? movie->get_player() : nullptr;
    Vellum* facade = owner != nullptr ? owner->get_vellum() : nullptr;
    if (facade != nullptr)
    {
        facade->FSCommand(command, args);
    }
}

/// The text field's text and every text field's below root emptied.
void ClearTextFields(Vellum& facade, quire::character* root)
{
    const quire::array<quire::character*>& found = facade.FindCharacters(root, nullptr, 0);
    for (int i = 0; i < found.size(); ++i)
    {
        if (auto* field = quire::cast_to<quire::edit_text_character>(found[i]))
        {
            field->set_text_value(quire::qu_string(""), false);
        }
    }
}

}  // namespace

// ---- Program set-up ----

quire::player_context* Vellum::Initialize(const InitializationParameters& params)
{
    if (s_default_context)
    {
        return s_default_context.get();
    }
    const bool typesValid = quire::qu_types_validate();
    assert(typesValid);
    static_cast<void>(typesValid);
    quire::register_file_opener_callback(file_opener);
    if (quire::get_verbose_parse())
    {
        quire::register_log_callback(log_callback);
    }
    quire::register_fscommand_callback(fscommand_callback_handler);
    if (params.driver != nullptr)
    {
        s_render_handler.reset(quire::create_render_handler_verizude(params.driver));
        quire::set_render_handler(s_render_handler.get());
        if (s_render_handler)
        {
            s_render_handler->open();
            s_render_handler->set_antialiased(true);
        }
    }
    if (params.textureLoader != nullptr)
    {
        quire::register_texture_loader_callback(params.textureLoader);
    }
    quire::standard_method_map_init();
    quire::player_context* created = CreateContext(params);
    s_default_context = created;
    created->drop_ref();
    return created;
}

void Vellum::Finalize()
{
    s_default_context = nullptr;
    quire::set_render_handler(nullptr);
    s_render_handler.reset();
    quire::register_fscommand_callback(nullptr);
    quire::register_file_opener_callback(nullptr);
    quire::register_texture_loader_callback(nullptr);
    quire::clears_tag_loaders();
    quire::clear_standard_method_map();
}

quire::player_context* Vellum::CreateContext(const InitializationParameters& params)
{
    auto* context = new quire::player_context(params.driver);
    context->add_ref();
    context->set_random_seed(params.randomSeed);
    context->create_glyph_providers(params.glyphCacheWidth, params.glyphCacheHeight,
                                    params.bitmapGlyphCacheWidth, params.bitmapGlyphCacheHeight);
    return context;
}

void Vellum::DestroyContext(quire::player_context* context)
{
    if (context != nullptr)
    {
        context->drop_ref();
    }
}

void Vellum::ClearFonts(quire::player_context* context)
{
    if (context == nullptr)
    {
        context = s_default_context.get();
    }
    assert(context != nullptr);
    if (context == nullptr)
    {
        return;
    }
    const quire::array<quire::player*>& players = context->get_players();
    for (int i = 0; i < players.size(); ++i)
    {
        Vellum* facade = players[i]->get_vellum();
        if (facade != nullptr)
        {
            ClearTextFields(*facade, players[i]->get_root_movie());
        }
    }
    // The fields hold no glyphs now; faces, bitmap fonts and both atlases start again.
    if (quire::glyph_provider* glyphs = context->get_glyph_provider())
    {
        glyphs->reset();
    }
    if (quire::bitmap_glyph_provider* bitmaps = context->get_bitmap_glyph_provider())
    {
        bitmaps->reset();
    }
}

void Vellum::SetWireFrame(bool on)
{
    if (quire::render_handler* handler = quire::get_render_handler())
    {
        handler->set_wire_frame(on);
    }
}

// ---- Life of a movie ----

Vellum::Event::Event(EventType eventType, quire::character* target, int controller)
    : character(target),
      name(target != nullptr ? target->get_name().c_str() : ""),
      type(eventType),
      controllerID(controller)
{
}

void Vellum::Controller::Reset()
{
    focus = nullptr;
    hover = nullptr;
    cursorClip = nullptr;
    pendingClick = nullptr;
    pressed = nullptr;
}

Vellum::Vellum() = default;

Vellum::~Vellum()
{
    Unload();
    m_searchIndex.Clear();
}

bool Vellum::Load(const char* fileName, quire::player_context* context)
{
    if (context == nullptr)
    {
        context = s_default_context.get();
    }
    if (context == nullptr || fileName == nullptr)
    {
        quire::log_error("error: Vellum::Load of '%s' without a player context\n",
                         fileName != nullptr ? fileName : "(null)");
        return false;
    }
    Unload();
    m_fileName = fileName;
    m_player = new quire::player(context);
    m_player->set_vellum(this);
    const char* separator = nullptr;
    for (const char* c = fileName; *c != '\0'; ++c)
    {
        if (*c == '/' || *c == '\\')
        {
            separator = c;
        }
    }
    if (separator != nullptr)
    {
        m_player->set_workdir(
            quire::qu_string(fileName, static_cast<int>(separator - fileName + 1)).c_str());
    }
    m_root = m_player->load_file(fileName);
    if (!m_root)
    {
        // The player has named the file in the log.
        Unload();
        return false;
    }
    m_context = m_root->get_root_movie();
    return true;
}

void Vellum::Unload()
{
    if (quire::render_handler* handler = quire::get_render_handler())
    {
        handler->reset();
    }
    for (Controller& controller : m_controllers)
    {
        controller.Reset();
    }
    m_root = nullptr;
    if (m_player)
    {
        // Clips held only by the heap and the pools go with their cycles broken.
        m_player->clear_unused_instances();
        m_player->clear_heap();
        m_player->clear_unused_instances();
        m_player->set_vellum(nullptr);
        m_player = nullptr;
    }
    m_fileName = "";
    m_context = nullptr;
}

// ---- Frame ----

void Vellum::Update(int elapsedMs, bool catchUp)
{
    const ferrix::debugger::CProfileScope scope("Vellum::Update");
    const quire::smart_ptr<quire::root> held(m_root);
    if (!held)
    {
        return;
    }
    held->advance(static_cast<float>(elapsedMs) / 1000.0f, catchUp);
    if (!HasFlag(INPUT_NO_ANIMATIONS))
    {
        DeliverClicks();
    }
}

void Vellum::Render()
{
    const ferrix::debugger::CProfileScope scope("Vellum::Render");
    const quire::smart_ptr<quire::root> held(m_root);
    if (held)
    {
        held->display();
    }
}

void Vellum::BeginDisplay()
{
    if (m_root)
    {
        m_root->begin_display();
    }
}

void Vellum::EndDisplay()
{
    if (m_root)
    {
        m_root->end_display();
    }
}

void Vellum::SetViewport(int x, int y, int width, int height)
{
    assert(m_root);
    if (m_root)
    {
        m_root->set_display_viewport(x, y, width, height);
    }
}

void Vellum::SetBounds(int x, int y, int width, int height, quire::scale_mode mode)
{
    assert(m_root);
    if (m_root)
    {
        m_root->set_display_bounds(x, y, width, height, mode);
    }
}

void Vellum::SetTextBufferingEnabled(bool enabled)
{
    if (m_root)
    {
        m_root->set_text_buffering(enabled);
    }
}

quire::character* Vellum::GetFlashRoot() const
{
    return m_root ? m_root->get_root_movie() : nullptr;
}

// ---- Actions on characters ----

bool Vellum::InvokeASCallback(quire::character* target, const char* name,
                              const quire::as_value* args, int count)
{
    if (target == nullptr || name == nullptr)
    {
        return false;
    }
    // The clip owning the environment is held for the whole call: a callback may remove it.
    quire::smart_ptr<quire::sprite_instance> envClip =
        quire::cast_to<quire::sprite_instance>(target);
    if (!envClip)
    {
        envClip = quire::cast_to<quire::sprite_instance>(target->get_parent());
    }
    quire::as_environment* env = envClip ? envClip->get_environment() : nullptr;
    if (env == nullptr)
    {
        return false;
    }
    const quire::smart_ptr<quire::character> held(target);
    // The method is the character's own member (a text field's too), run in the clip's
    // environment with the character as this.
    quire::as_value method;
    if (!target->get_member(quire::qu_stringi(name), &method))
    {
        return true;
    }
    for (int i = count - 1; i >= 0; --i)
    {
        env->push(args[i]);
    }
    (void)quire::call_method(method, env, quire::as_value(target), count, env->get_top_index(),
                             name);
    env->drop(count);
    return true;
}

bool Vellum::InvokeASCallback(const char* path, const char* name, const quire::as_value* args,
                              int count)
{
    return InvokeASCallback(Find(path), name, args, count);
}

void Vellum::SetMember(const char* path, const char* member, const quire::as_value& value)
{
    quire::as_object* target = Find(path);
    if (target == nullptr && path != nullptr && GetFlashRoot() != nullptr)
    {
        target = GetFlashRoot()->find_target(quire::qu_string(path));
    }
    if (target != nullptr && member != nullptr)
    {
        (void)target->set_member(quire::qu_stringi(member), value);
    }
}

void Vellum::SetMember(const char* path, const char* member, int value)
{
    SetMember(path, member, quire::as_value(static_cast<double>(value)));
}

void Vellum::SetMember(const char* path, const char* member, const char* value)
{
    SetMember(path, member, quire::as_value(quire::qu_string(value != nullptr ? value : "")));
}

void Vellum::SetText(quire::character* target, const char* text, bool html)
{
    if (auto* field = quire::cast_to<quire::edit_text_character>(target))
    {
        field->set_text_value(quire::qu_string(text != nullptr ? text : ""), html);
    }
}

void Vellum::SetText(const char* path, const char* text, bool html)
{
    SetText(Find(path), text, html);
}

void Vellum::DoFormatHTML(quire::character* target, const char* format, va_list args)
{
    if (format == nullptr)
    {
        return;
    }
    const int written = std::vsnprintf(s_stringBuffer, sizeof(s_stringBuffer), format, args);
    if (written < 0)
    {
        quire::log_error("error: FormatHTML cannot format '%.64s'\n", format);
        return;
    }
    if (written >= s_stringBufferSize)
    {
        quire::log_error("error: FormatHTML text of %d bytes cut to %d (format '%.64s')\n", written,
                         s_stringBufferSize - 1, format);
    }
    SetText(target, s_stringBuffer, true);
}

void Vellum::FormatHTML(quire::character* target, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    DoFormatHTML(target, format, args);
    va_end(args);
}

void Vellum::FormatHTML(const char* path, const char* format, ...)
{
    quire::character* target = Find(path);
    va_list args;
    va_start(args, format);
    DoFormatHTML(target, format, args);
    va_end(args);
}

void Vellum::GotoFrame(quire::character* target, int frame, bool play)
{
    if (auto* clip = quire::cast_to<quire::sprite_instance>(target))
    {
        (void)clip->goto_frame(frame);
        clip->set_play_state(play ? quire::character::PLAY : quire::character::STOP);
    }
}

bool Vellum::GotoFrame(quire::character* target, const char* label, bool play)
{
    auto* clip = quire::cast_to<quire::sprite_instance>(target);
    if (clip == nullptr || label == nullptr || !clip->goto_labeled_frame(label))
    {
        return false;
    }
    clip->set_play_state(play ? quire::character::PLAY : quire::character::STOP);
    return true;
}

bool Vellum::GotoFrame(const char* path, const char* label, bool play)
{
    return GotoFrame(Find(path), label, play);
}

bool Vellum::PlayAnim(quire::character* target, const char* label, int)
{
    return GotoFrame(target, label, true);
}

bool Vellum::PlayAnim(const char* path, const char* label, int)
{
    return GotoFrame(Find(path), label, true);
}

bool Vellum::IsAnimOver(quire::character* target)
{
    auto* clip = quire::cast_to<quire::sprite_instance>(target);
    return clip != nullptr && clip->get_current_frame() >= clip->get_frame_count() - 1;
}

void Vellum::SetVisible(const char* path, bool visible)
{
    if (quire::character* target = Find(path))
    {
        target->set_visible(visible);
    }
}

void Vellum::SetAlpha(const char* path, float alpha)
{
    if (quire::character* target = Find(path))
    {
        quire::cxform transform;
        transform.m_[3][0] = std::isfinite(alpha) ? alpha : 0.0f;
        target->set_cxform(transform);
    }
}

void Vellum::SetPosition(quire::character* target, float xPx, float yPx)
{
    if (target == nullptr)
    {
        return;
    }
    // The x scale is negative on a mirrored matrix, so the mirroring stays.
    const quire::matrix& current = target->get_matrix();
    const float xScale = current.get_x_scale();
    const float yScale = std::hypot(current.m_[0][1], current.m_[1][1]);
    quire::matrix placed;
    placed.m_[0][2] = xPx * 20.0f;
    placed.m_[1][2] = yPx * 20.0f;
    placed.set_scale_rotation(xScale, yScale, current.get_rotation());
    target->set_matrix(placed);
}

void Vellum::SetColorTransform(quire::character* target, std::uint32_t multiply, std::uint32_t add)
{
    if (target == nullptr)
    {
        return;
    }
    // Channel rows r, g, b, a sit at bits 16, 8, 0 and 24 of the words.
    static constexpr int SHIFTS[4] = {16, 8, 0, 24};
    quire::cxform transform;
    for (int channel = 0; channel < 4; ++channel)
    {
        transform.m_[channel][0] =
            static_cast<float>((multiply >> SHIFTS[channel]) & 0xFFu) / 255.0f;
        transform.m_[channel][1] = static_cast<float>((add >> SHIFTS[channel]) & 0xFFu);
    }
    target->set_cxform(transform);
}

bool Vellum::RegisterDisplayCallback(quire::character* target, quire::display_callback callback,
                                     void* user)
{
    if (target == nullptr)
    {
        return false;
    }
    target->set_display_callback(callback, user);
    return true;
}

bool Vellum::RegisterDisplayCallback(const char* path, quire::display_callback callback, void* user)
{
    return RegisterDisplayCallback(Find(path), callback, user);
}

void Vellum::FSCommand(const char* command, const char* args)
{
    if (m_listener != nullptr)
    {
        m_listener->OnFSCommand(command, args);
    }
}
