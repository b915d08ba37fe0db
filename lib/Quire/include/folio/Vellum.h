#pragma once

// The game's facade over one flash movie. Sections: program set-up, events and input records,
// search records, then the per-movie operations (life, search, actions, input). Search is in
// Vellum_search.cpp, input in Vellum_input.cpp.

#include "quire/array.h"
#include "quire/character.h"
#include "quire/hash.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"
#include "quire/root.h"

#include <cstdarg>
#include <cstdint>
#include <optional>

namespace ferrix::video
{
class ITexture;
class IVideoDriver;
}  // namespace ferrix::video

namespace quire
{
class as_value;
class player;
class player_context;
class render_handler;
struct filter;
}  // namespace quire

/// The game's door into the flash player: one loaded movie with its player and root, a context
/// character under which lookups start, four input controllers and a listener that receives every
/// input event and fscommand of the movie. The static side sets the flash player up once for the
/// program. Every character action exists with a character and with an instance path; a null
/// character or a path that finds nothing makes it a no-op. Main thread only.
class Vellum
{
public:
    // ---- Program set-up ----

    /// What Initialize and CreateContext read. The game passes its driver and texture loader,
    /// a 512 x 512 glyph cache, no bitmap glyph cache, glyphFlag false and scale 1.
    struct InitializationParameters
    {
        ferrix::video::IVideoDriver* driver = nullptr;  ///< not owned; null: no render handler
        ferrix::video::ITexture* (*textureLoader)(const char* name, int width,
                                                  int height) = nullptr;
        std::uint32_t reserved = 0;
        int glyphCacheWidth = 0;  ///< pixels
        int glyphCacheHeight = 0;
        int bitmapGlyphCacheWidth = 0;  ///< pixels; 0: no cache
        int bitmapGlyphCacheHeight = 0;
        bool glyphFlag = true;
        float glyphScale = 1.0f;
        /// The seed each movie's player restarts the random generator with; none: the clock.
        std::optional<std::uint32_t> randomSeed;
    };

    /// Sets the flash player up (callbacks, render handler when a driver is given, method tables)
    /// and returns the default context; a second call returns it at once. Not owned.
    static quire::player_context* Initialize(const InitializationParameters& params);
    /// Tears down what Initialize set up; safe without it.
    static void Finalize();
    /// A new player context over params' driver; the caller owns it (DestroyContext).
    static quire::player_context* CreateContext(const InitializationParameters& params);
    /// Releases context; null is ignored.
    static void DestroyContext(quire::player_context* context);
    /// Empties the text of every text field of every movie of context (null: the default one).
    static void ClearFonts(quire::player_context* context);
    /// The render handler's wire-frame switch; nothing without a render handler.
    static void SetWireFrame(bool on);

    /// Bytes of the shared FormatHTML buffer, terminator included.
    static constexpr int s_stringBufferSize = 8192;

    // ---- Events and input ----

    static constexpr int CONTROLLER_COUNT = 4;

    enum EventType
    {
        EVENT_FOCUS_IN = 0,
        EVENT_FOCUS_OUT = 1,
        EVENT_CLICKED = 2,
        EVENT_PRESS = 4,
        EVENT_DRAG = 5,
        EVENT_RELEASE = 6,
        EVENT_RELEASE_OUTSIDE = 7,
        EVENT_ROLL_OVER = 8,
        EVENT_ROLL_OUT = 9,
        EVENT_DRAG_OVER = 10,
        EVENT_DRAG_OUT = 11
    };

    /// Input behaviour flags (SetInputBehavior). The game gives its menus 0x84 and its HUD 4.
    enum InputBehavior
    {
        INPUT_STICKY_FOCUS = 0x01,
        INPUT_HIT_FROM_ROOT = 0x04,
        INPUT_DISABLE_COVERED = 0x08,
        INPUT_FOCUS_ON_PRESS = 0x10,
        INPUT_LOCK_WHILE_CLICKING = 0x20,
        INPUT_NO_ANIMATIONS = 0x40,
        INPUT_ROLLOVER_FOCUS = 0x80
    };

    /// One input event, built on the stack and handed to the listener and then to the
    /// character's ActionScript handler.
    struct Event
    {
        /// Type for character (borrowed) from controller; name, position and state empty.
        Event(EventType eventType, quire::character* target, int controller);

        quire::character* character;
        const char* name;  ///< the character's instance name when the event was built
        EventType type;
        float localX = 0.0f;  ///< twips in the character's local space
        float localY = 0.0f;
        int cursorState = 0;
        int controllerID;
        /// Set by a listener in OnEvent to keep the ActionScript handler from running.
        bool handled = false;
    };

    /// Receives every input event and fscommand of a movie; not owned by the movie.
    class EventListener
    {
    public:
        virtual void OnEvent(Event& event) = 0;
        virtual void OnFSCommand(const char* command, const char* args) = 0;
        /// Whether event may be sent (focus-in, roll, drag and release events ask).
        virtual bool CanHandleEvent(Event& event) = 0;

    protected:
        ~EventListener() = default;
    };

    /// One cursor sample in screen pixels; state 0 is no contact, anything else contact.
    struct Cursor
    {
        float x = 0.0f;
        float y = 0.0f;
        float rotation = 0.0f;  ///< radians, given to the cursor clip
        int state = 0;
    };

    /// The input state of one controller (finger).
    struct Controller
    {
        /// Drops the five character references; keeps the cursor and the enabled flag.
        void Reset();

        Cursor cursor;
        quire::smart_ptr<quire::character> focus;
        quire::smart_ptr<quire::character> hover;
        /// Follows the cursor when set (by the game through GetController).
        quire::smart_ptr<quire::character> cursorClip;
        /// Released, its "released" or "clicked" animation still playing.
        quire::smart_ptr<quire::character> pendingClick;
        quire::smart_ptr<quire::character> pressed;
        bool enabled = true;
    };

    // ---- Character search ----

    /// Flags of FindCharacters.
    enum FindFlags
    {
        FIND_VISIBLE_ONLY = 1,
        FIND_ENABLED_ONLY = 2,
        FIND_NAMED_ONLY = 4
    };

    /// One breadth-first search step: a character and the rest of the path still to match
    /// (points into the caller's path).
    struct DepthSearchEntry
    {
        quire::character* character = nullptr;
        const char* rest = nullptr;
    };

    /// The reused work data of Find.
    struct DepthSearchData
    {
        /// One level starting at entry 0 holding (root, path).
        void Init(quire::character* root, const char* path);

        quire::array<int> levelStarts;
        quire::array<DepthSearchEntry> entries;
    };

    /// Every named character below the context with its full path, keyed by instance name.
    class SearchIndex
    {
    public:
        /// Bytes of a full path, terminator included.
        static constexpr int PATH_SIZE = 256;
        /// Named levels of a full path, the character included.
        static constexpr int MAX_DEPTH = 32;
        /// Bytes of one query segment, terminator included.
        static constexpr int SEGMENT_SIZE = 128;

        struct Entry
        {
            quire::character* character = nullptr;  ///< borrowed
            char path[PATH_SIZE] = {};
        };

        /// Rebuilds the index from owner's context character.
        void Init(Vellum* owner);
        /// The first entry of the path's last segment whose full path holds every segment in
        /// order; null when none does. Over-long segments are cut (logged).
        quire::character* Find(const char* path) const;
        void Clear();
        /// Characters indexed.
        int GetEntryCount() const;

    private:
        quire::hash<quire::qu_string, quire::array<Entry>, quire::string_hash_functor> m_byName;
    };

    // ---- Per movie ----

    Vellum();
    virtual ~Vellum();
    Vellum(const Vellum&) = delete;
    Vellum& operator=(const Vellum&) = delete;

    /// Loads the movie file (through the player's file opener) on context (null: the default
    /// one); false (logged) when there is no context or the movie yields no root.
    [[nodiscard]] virtual bool Load(const char* fileName, quire::player_context* context);
    /// Drops the movie; the listener, flags and search index stay.
    virtual void Unload();
    /// Advances the movie by elapsedMs and delivers finished clicks (unless flag 0x40).
    virtual void Update(int elapsedMs, bool catchUp);
    /// One cursor sample of controller (0..3).
    virtual void UpdateCursor(const Cursor& cursor, int controller);

    void Render();
    void BeginDisplay();
    void EndDisplay();
    /// A movie must be loaded.
    void SetViewport(int x, int y, int width, int height);
    void SetBounds(int x, int y, int width, int height, quire::scale_mode mode);
    void SetTextBufferingEnabled(bool enabled);

    /// The running movie and its root clip, null when none is loaded; not owned.
    quire::root* GetRoot() const { return m_root.get(); }
    quire::character* GetFlashRoot() const;
    quire::player* GetPlayer() const { return m_player.get(); }
    const quire::qu_string& GetFileName() const { return m_fileName; }
    /// The character under which Find searches first; not kept alive (reads null once freed).
    void SetContext(quire::character* context) { m_context = context; }
    quire::character* GetContext() const { return m_context.get(); }

    // ---- Fonts ----

    /// Renders the glyphs of codes in the font named fontName (bold, italic) at size pixels,
    /// with the images glyphFilter needs (none when null), into the atlases of the player's
    /// context ahead of their first use; the number of codes handled, 0 without a movie.
    int PreloadGlyphs(const std::uint16_t* codes, int count, const char* fontName, int size,
                      bool bold, bool italic, const quire::filter* glyphFilter);
    /// The same for the characters of a UTF-8 text; 0 for an empty text.
    int PreloadGlyphs(const char* text, const char* fontName, int size, bool bold, bool italic,
                      const quire::filter* glyphFilter);

    // ---- Search ----

    /// The character at path: under the context, then under the root clip, then as an
    /// ActionScript target path; null when none. Not owned.
    quire::character* Find(const char* path);
    /// The character at path below root (breadth first, unmatched names skipped); null for a
    /// null path or root or when nothing matches.
    quire::character* Find(const char* path, quire::character* root);
    /// Characters below root (itself included) whose name holds pattern (null: any) under
    /// flags, in depth-first pre-order. The array is reused by the next call.
    const quire::array<quire::character*>& FindCharacters(quire::character* root,
                                                          const char* pattern, int flags);
    /// Rebuilds the search index and returns it.
    SearchIndex& GetSearchIndex();

    // ---- Actions on characters ----

    /// Calls the character's ActionScript method name with count arguments in its movie clip's
    /// environment; false for null, or when neither it nor its parent is a movie clip.
    bool InvokeASCallback(quire::character* target, const char* name, const quire::as_value* args,
                          int count);
    bool InvokeASCallback(const char* path, const char* name, const quire::as_value* args,
                          int count);
    void SetMember(const char* path, const char* member, const quire::as_value& value);
    void SetMember(const char* path, const char* member, int value);
    void SetMember(const char* path, const char* member, const char* value);
    /// Text fields only.
    void SetText(quire::character* target, const char* text, bool html);
    void SetText(const char* path, const char* text, bool html);
    /// Sets printf-formatted HTML text; a result over s_stringBufferSize - 1 bytes is cut
    /// (logged).
    void FormatHTML(quire::character* target, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    void FormatHTML(const char* path, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    /// Movie clips only; play chooses the play state afterwards.
    void GotoFrame(quire::character* target, int frame, bool play);
    /// False when target is no movie clip or lacks label (play state unchanged).
    bool GotoFrame(quire::character* target, const char* label, bool play);
    bool GotoFrame(const char* path, const char* label, bool play);
    /// GotoFrame with play true; unused is not read.
    bool PlayAnim(quire::character* target, const char* label, int unused = 0);
    bool PlayAnim(const char* path, const char* label, int unused = 0);
    /// A movie clip on its last frame.
    bool IsAnimOver(quire::character* target);
    void SetVisible(const char* path, bool visible);
    /// Replaces the colour transform by an alpha-only one (non-finite alpha becomes 0).
    void SetAlpha(const char* path, float alpha);
    /// Pixels in the parent's space; keeps scale, rotation and mirroring.
    void SetPosition(quire::character* target, float xPx, float yPx);
    /// Both words 0xAARRGGBB: multipliers byte / 255, addends the bytes.
    void SetColorTransform(quire::character* target, std::uint32_t multiply, std::uint32_t add);
    bool RegisterDisplayCallback(quire::character* target, quire::display_callback callback,
                                 void* user);
    bool RegisterDisplayCallback(const char* path, quire::display_callback callback, void* user);

    /// Hands a movie's fscommand to the listener; dropped without one.
    void FSCommand(const char* command, const char* args);

    // ---- Input ----

    /// Borrowed; required before input starts.
    void SetEventListener(EventListener* listener) { m_listener = listener; }
    EventListener* GetEventListener() const { return m_listener; }
    void SetInputBehavior(int flags) { m_inputFlags = flags; }
    int GetInputBehavior() const { return m_inputFlags; }
    /// Controller 0..3 (asserted; out of range gives controller 0).
    Controller& GetController(int controller);
    void SetFocus(quire::character* target, int controller);
    void SetFocus(const char* path, int controller);
    /// Clears the focus and the pressed character.
    void ResetFocus(int controller);
    /// Movie clips only; plays "activated" (or "focus_out") / "disabled" unless 0x40.
    void SetEnabled(quire::character* target, bool enabled);
    /// Listener first, then the ActionScript handler of the type unless handled.
    void SendEvent(Event& event);
    /// A "btn" character that is enabled, or one with ActionScript mouse handlers.
    static bool CanHandleMouseEvent(quire::character* target);
    /// The point (x, y movie pixels) in target's local space, in twips.
    static quire::point GetLocalPosition(quire::character* target, float x, float y);

protected:
    /// The flags of the behaviour bit set.
    bool HasFlag(int flag) const { return (m_inputFlags & flag) != 0; }

private:
    quire::character* DepthSearch(int level);
    void CollectCharacters(quire::character* target, const char* pattern, int flags);
    void DeliverClicks();
    /// The cursor step of a controller that has a focus able to take mouse events.
    void UpdatePressedFocus(Controller& state, int controller, const quire::point& p,
                            bool pressedNow, bool released, bool moved, quire::character* hit);
    /// Builds an event with the local position and cursor state and sends it when the listener
    /// accepts it.
    void SendPositioned(EventType type, quire::character* target, int controller,
                        const quire::point& p, bool ask);
    void DoFormatHTML(quire::character* target, const char* format, va_list args);

    quire::array<quire::character*> m_found;
    SearchIndex m_searchIndex;
    DepthSearchData m_depthSearch;
    quire::smart_ptr<quire::player> m_player;
    quire::smart_ptr<quire::root> m_root;
    quire::weak_ptr<quire::character> m_context;
    quire::qu_string m_fileName;
    Controller m_controllers[CONTROLLER_COUNT];
    int m_inputFlags = 0;
    EventListener* m_listener = nullptr;
};
