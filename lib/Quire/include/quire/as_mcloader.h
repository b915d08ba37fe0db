#pragma once

#include "quire/array.h"
#include "quire/as_object.h"
#include "quire/listener.h"
#include "quire/movie_def_impl.h"

namespace quire
{

class character;

/// A MovieClipLoader: loads movies into clips and tells its listeners (onLoadStart,
/// onLoadError, onLoadInit, onLoadProgress, onLoadComplete). Registered in the root's advance
/// list by addListener; leaves it on the first advance with nothing pending.
class as_mcloader : public as_object
{
public:
    static constexpr int CLASS = 36;
    explicit as_mcloader(player* owner) : as_object(owner) {}
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }

    void advance(float deltaSeconds) override;

    listener& get_listeners() { return m_listeners; }
    /// Joins the running movie's advance list (nothing without one).
    void start();
    /// Queues definition to take target's place (none when null).
    void add_load(movie_def_impl* definition, character* target);
    /// Sends the event to the listeners with args (argument 0 first).
    void send(int eventId, const array<as_value>& args);

private:
    struct loadable_movie
    {
        smart_ptr<movie_def_impl> definition;
        weak_ptr<character> target;
        character* placed = nullptr;  ///< not owned; the clip that took target's place
    };

    listener m_listeners;
    array<loadable_movie> m_loads;
};

/// new MovieClipLoader(): a loader with addListener, removeListener, loadClip, unloadClip and
/// getProgress.
void as_global_mcloader_ctor(const fn_call& call);

void as_mcloader_addlistener(const fn_call& call);
void as_mcloader_removelistener(const fn_call& call);
/// loadClip(url, target): true when the movie was read and a load started. The url must stay
/// inside the player's folder.
void as_mcloader_loadclip(const fn_call& call);
void as_mcloader_unloadclip(const fn_call& call);
/// getProgress(clip): {bytesLoaded, bytesTotal} of the clip's movie, or null.
void as_mcloader_getprogress(const fn_call& call);

}  // namespace quire
