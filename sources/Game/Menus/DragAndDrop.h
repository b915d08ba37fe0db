#pragma once

#include "folio/Vellum.h"
#include "quire/ref_counted.h"
#include "quire/value_types.h"

#include <vector>

class Folio;
namespace quire
{
class character;
}  // namespace quire

/// The clips of one menu that the player drags under the finger ("dragable") and the clips they
/// are dropped on ("drop"). Tells both clips, by frame label or ActionScript function, when the
/// dragged clip's centre enters or leaves a target and when it is dropped, and puts the dragged
/// clip back where it was after each drop. Owned by its menu. Main thread.
class DragAndDrop
{
public:
    /// A clip that can be dragged, with the place it goes back to.
    struct Dragable
    {
        /// False when the event is not for this clip or the clip is locked ("drag_locked");
        /// moves the clip under the finger on a drag, a "btn_skill" clip in front of its
        /// siblings, its texts flushed after it and drawn again over its parent.
        bool OnEvent(Vellum::Event& event);
        /// Restores the recorded transform and depth and removes the drag's display callbacks.
        void ResetPosition();

        Folio* movie = nullptr;  ///< not owned
        quire::weak_ptr<quire::character> clip;
        /// The clip's depth in its parent at registration.
        int depth = 0;
        quire::matrix matrix;
    };

    /// A clip dragged clips can be dropped on.
    struct Dropable
    {
        /// Updates the hover flag from the dragged clip's centre and notifies both clips; with
        /// dropped, stores the result in "_root.dropped_clip" of the target's movie.
        void TestDragable(const Dragable& dragable, bool dropped);

        Folio* movie = nullptr;  ///< not owned
        quire::weak_ptr<quire::character> clip;
        bool hover = false;
    };

    /// The notifications of SendEvent.
    enum Kind
    {
        OVER = 0,
        OUT = 1,
        SUCCEED = 2,
        FAILED = 3
    };

    /// A display callback that draws the display list of clip (a movie clip, not owned) once
    /// more: on a dragged skill button's parent, so that the button shows over its siblings.
    static void FlushCallback(const quire::render_state& state, void* clip);

    /// Registers a draggable clip; limits is accepted and has no effect. Null clips are ignored.
    void AddDragable(Folio* movie, quire::character* clip, quire::character* limits);
    /// Registers a drop target; a null clip is ignored.
    void AddDropable(Folio* movie, quire::character* clip);
    /// The first dragable whose clip name is name, or null; owned by this object.
    Dragable* GetDragable(const char* name);
    /// Puts every dragable back and forgets the active one.
    void ResetPositions();
    /// Drag, release and release-outside events; true when the event concerned drag and drop.
    bool OnEvent(Vellum::Event& event);
    /// Plays the notification kind on clip (its label, else its function, else the fallback).
    static void SendEvent(int kind, Folio* movie, quire::character* clip);

    bool IsEmpty() const { return m_dragables.empty() && m_dropables.empty(); }
    const std::vector<Dropable>& GetDropables() const { return m_dropables; }

private:
    /// While a clip is dragged, the finger keeps it: the roll-over focus of movie (null: none
    /// is dragged) is switched off, and switched back on in the movie it was switched off in.
    void HoldFocus(Folio* movie);

    /// Index into m_dragables of the clip being dragged, -1 none.
    int m_active = -1;
    /// The movie whose roll-over focus a drag switched off, or null; not owned.
    Folio* m_focusHeld = nullptr;
    std::vector<Dragable> m_dragables;
    std::vector<Dropable> m_dropables;
};
