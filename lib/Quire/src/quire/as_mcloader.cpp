// MovieClipLoader: movies loaded into clips, reported to listeners as the root advances.
#include "quire/as_mcloader.h"

#include "native_calls.h"
#include "quire/as_environment.h"
#include "quire/character.h"
#include "quire/event_id.h"
#include "quire/fn_call.h"
#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"

namespace quire
{

namespace
{

as_mcloader* loader_of(const fn_call& call)
{
    return cast_to<as_mcloader>(call.this_ptr);
}

}  // namespace

void as_mcloader::start()
{
    player* owner = get_player();
    if (root* movieRoot = owner != nullptr ? owner->get_root() : nullptr)
    {
        movieRoot->get_listener().add(this);
    }
}

void as_mcloader::add_load(movie_def_impl* definition, character* target)
{
    loadable_movie load;
    load.definition = definition;
    load.target = target;
    m_loads.push_back(load);
}

void as_mcloader::send(int eventId, const array<as_value>& args)
{
    event_id id;
    id.m_id = static_cast<event_id::id_code>(eventId);
    id.m_args = &args;
    m_listeners.notify(id);
}

void as_mcloader::advance(float)
{
    const smart_ptr<as_mcloader> hold(this);
    if (m_loads.empty())
    {
        player* owner = get_player();
        if (root* movieRoot = owner != nullptr ? owner->get_root() : nullptr)
        {
            movieRoot->get_listener().remove(this);
        }
        return;
    }
    for (int j = 0; j < m_loads.size();)
    {
        const smart_ptr<movie_def_impl> definition = m_loads[j].definition;
        array<as_value> args;
        args.push_back(as_value(m_loads[j].placed));
        if (definition->get_frame_count() > 0 && m_loads[j].placed == nullptr)
        {
            if (smart_ptr<character> target = m_loads[j].target.get())
            {
                m_loads[j].placed = target->replace_me(definition.get());
            }
            send(event_id::LOAD_INIT, args);
        }
        if (j >= m_loads.size() || m_loads[j].definition != definition)
        {
            continue;  // a listener changed the list; the next advance goes on
        }
        args.push_back(as_value(definition->get_loaded_bytes()));
        args.push_back(as_value(definition->get_file_bytes()));
        send(event_id::LOAD_PROGRESS, args);
        if (definition->get_loaded_bytes() < definition->get_file_bytes())
        {
            ++j;
            continue;
        }
        send(event_id::LOAD_COMPLETE, args);
        for (int k = j; k + 1 < m_loads.size(); ++k)
        {
            m_loads[k] = m_loads[k + 1];
        }
        m_loads.pop_back();
    }
}

void as_global_mcloader_ctor(const fn_call& call)
{
    const smart_ptr<as_mcloader> loader(
        new as_mcloader(call.env != nullptr ? call.env->get_player() : nullptr));
    static constexpr struct
    {
        const char* name;
        void (*entry)(const fn_call&);
    } METHODS[] = {
        {"addListener", as_mcloader_addlistener}, {"removeListener", as_mcloader_removelistener},
        {"loadClip", as_mcloader_loadclip},       {"unloadClip", as_mcloader_unloadclip},
        {"getProgress", as_mcloader_getprogress},
    };
    for (const auto& method : METHODS)
    {
        as_value value;
        value.set_as_c_function(method.entry);
        loader->builtin_member(qu_stringi(method.name), value);
    }
    set_result(call, as_value(loader.get()));
}

void as_mcloader_addlistener(const fn_call& call)
{
    as_mcloader* loader = loader_of(call);
    const bool added = loader != nullptr && call.nargs == 1;
    if (added)
    {
        loader->get_listeners().add(call.arg(0).to_object());
        loader->start();
    }
    set_result(call, as_value(added));
}

void as_mcloader_removelistener(const fn_call& call)
{
    as_mcloader* loader = loader_of(call);
    const bool removed = loader != nullptr && call.nargs == 1;
    if (removed)
    {
        loader->get_listeners().remove(call.arg(0).to_object());
    }
    set_result(call, as_value(removed));
}

void as_mcloader_loadclip(const fn_call& call)
{
    as_mcloader* loader = loader_of(call);
    player* owner = call.env != nullptr ? call.env->get_player() : nullptr;
    set_result(call, as_value(false));
    if (loader == nullptr || owner == nullptr || call.nargs != 2)
    {
        return;
    }
    array<as_value> args;
    args.push_back(as_value());
    const qu_string& url = call.arg(0).to_tu_string();
    movie_def_impl* definition = nullptr;
    if (is_inside_folder(url))
    {
        definition = owner->create_movie(get_full_url(owner->get_workdir(), url).c_str());
    }
    else
    {
        log_error("quire: loadClip refused '%s': only relative paths inside the movie's folder\n",
                  url.c_str());
    }
    if (definition == nullptr)
    {
        args.push_back(as_value("URLNotFound"));
        loader->send(event_id::LOAD_ERROR, args);
        return;
    }
    loader->add_load(definition, cast_to<character>(call.env->find_target(call.arg(1))));
    loader->send(event_id::LOAD_START, args);
    set_result(call, as_value(true));
}

void as_mcloader_unloadclip(const fn_call& call)
{
    const bool unloaded = call.nargs == 1 && call.env != nullptr;
    if (unloaded)
    {
        (void)call.env->load_file(qu_string(""), call.arg(0));
    }
    set_result(call, as_value(unloaded));
}

void as_mcloader_getprogress(const fn_call& call)
{
    sprite_instance* clip =
        call.nargs == 1 ? cast_to<sprite_instance>(call.arg(0).to_object()) : nullptr;
    if (clip == nullptr)
    {
        as_value null;
        null.set_as_object(nullptr);
        set_result(call, null);
        return;
    }
    const smart_ptr<as_object> progress(new as_object(clip->get_player()));
    (void)progress->set_member(qu_stringi("bytesLoaded"), as_value(clip->get_loaded_bytes()));
    (void)progress->set_member(qu_stringi("bytesTotal"), as_value(clip->get_file_bytes()));
    set_result(call, as_value(progress.get()));
}

}  // namespace quire
