#include "quire/as_global.h"

#include "native_calls.h"
#include "quire/as_array.h"
#include "quire/as_broadcaster.h"
#include "quire/as_color.h"
#include "quire/as_date.h"
#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/as_geom.h"
#include "quire/as_key.h"
#include "quire/as_math.h"
#include "quire/as_mcloader.h"
#include "quire/as_object.h"
#include "quire/as_primitives.h"
#include "quire/as_sound.h"
#include "quire/as_sprite_methods.h"
#include "quire/as_textfield.h"
#include "quire/as_timer.h"
#include "quire/character.h"
#include "quire/fn_call.h"
#include "quire/log.h"
#include "quire/permanent_string.h"
#include "quire/player.h"
#include "quire/root.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace quire
{

namespace
{

constexpr int NETCONNECTION_CLASS = 29;
constexpr int FLAG_BITS = 7;
constexpr int FLASH5 = 5;

/// A NetConnection: connect() that connects nothing.
class as_netconnection : public as_object
{
public:
    static constexpr int CLASS = NETCONNECTION_CLASS;
    explicit as_netconnection(player* owner) : as_object(owner) {}
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
};

void as_netconnection_connect(const fn_call& call)
{
    const bool null =
        call.nargs == 1 && call.arg(0).is_object() && call.arg(0).to_object() == nullptr;
    if (call.result != nullptr)
    {
        call.result->set_bool(null);
    }
}

int root_movie_version(const fn_call& call)
{
    player* owner = player_of(call);
    character* movie = owner != nullptr ? owner->get_root_movie() : nullptr;
    return movie != nullptr ? movie->get_movie_version() : 0;
}

void add(as_object* global, const char* name, void (*entry)(const fn_call&))
{
    as_value function;
    function.set_as_c_function(entry);
    global->builtin_member(qu_stringi(name), function);
}

}  // namespace

void as_global_trace(const fn_call& call)
{
    qu_string buffer;
    log_msg("%s\n", call.arg(0).to_string(&buffer).c_str());
}

void as_global_get_version(const fn_call& call)
{
    set_result(call, as_value("LINUX"));
}

void as_global_parse_int(const fn_call& call)
{
    if (call.nargs == 2)
    {
        log_error("parseInt: radix is not yet supported\n");
    }
    double number = NAN;
    if (call.nargs > 0)
    {
        const char* text = call.arg(0).to_tu_string().c_str();
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == 0 && errno == 0)
        {
            number = static_cast<double>(value);
        }
    }
    set_result(call, as_value(number));
}

void as_global_parse_float(const fn_call& call)
{
    double number = NAN;
    if (call.nargs != 1 || !string_to_number(call.arg(0).to_tu_string().c_str(), &number))
    {
        number = NAN;
    }
    set_result(call, as_value(number));
}

void as_global_isnan(const fn_call& call)
{
    set_result(call, as_value(call.nargs != 1 || std::isnan(call.arg(0).to_number())));
}

void as_global_assetpropflags(const fn_call& call)
{
    const int version = root_movie_version(call);
    as_object* object = call.arg(0).to_object();
    if (object == nullptr)
    {
        log_error("error: assetpropflags for NULL object\n");
        return;
    }
    as_object* names = call.arg(1).is_object() ? call.arg(1).to_object() : nullptr;
    int set = to_int32(call.arg(2).to_number()) & FLAG_BITS;
    int clear = call.nargs >= 4 ? to_int32(call.arg(3).to_number()) & FLAG_BITS
                                : (version == FLASH5 ? FLAG_BITS : 0);
    if (set == 0 && clear == 0)
    {
        set = 1;
        names = nullptr;
    }
    object->update_member_flags(names, set, clear);
}

void as_global_netstream_ctor(const fn_call&)
{
    log_error("video requires FFMPEG library\n");
}

void as_global_netconnection_ctor(const fn_call& call)
{
    const smart_ptr<as_netconnection> connection(new as_netconnection(player_of(call)));
    as_value connect;
    connect.set_as_c_function(as_netconnection_connect);
    (void)connection->set_member(qu_stringi("connect"), connect);
    set_result(call, as_value(connection.get()));
}

void as_global_get_active_controller(const fn_call& call)
{
    player* owner = player_of(call);
    root* movieRoot = owner != nullptr ? owner->get_root() : nullptr;
    set_result(call, as_value(movieRoot != nullptr ? movieRoot->get_active_controller() : 0));
}

void install_globals(player* owner, as_object* global)
{
    add(global, "trace", as_global_trace);
    add(global, "Object", as_global_object_ctor);
    add(global, "Sound", as_global_sound_ctor);
    global->builtin_member(qu_stringi("Array"), as_value(array_init(owner).get()));
    add(global, "String", as_global_string_ctor);
    add(global, "Number", as_global_number_ctor);
    add(global, "Boolean", as_global_boolean_ctor);
    add(global, "ASSetPropFlags", as_global_assetpropflags);
    add(global, "NetStream", as_global_netstream_ctor);
    add(global, "NetConnection", as_global_netconnection_ctor);
    add(global, "Color", as_global_color_ctor);
    add(global, "Date", as_global_date_ctor);
    global->builtin_member(qu_stringi("Selection"), as_value(selection_init(owner).get()));
    global->builtin_member(qu_stringi("math"), as_value(math_init(owner).get()));
    global->builtin_member(qu_stringi("Key"), as_value(key_init(owner).get()));
    global->builtin_member(qu_stringi("AsBroadcaster"), as_value(broadcaster_init(owner).get()));
    global->builtin_member(qu_stringi("MovieClip"), as_value(owner->get_movieclip_class()));
    add(global, "TextFormat", as_global_textformat_ctor);
    add(global, "TextField", as_global_textfield_ctor);
    add(global, "MovieClipLoader", as_global_mcloader_ctor);
    global->builtin_member(qu_stringi("flash"), as_value(flash_init(owner).get()));
    add(global, "setInterval", as_global_setinterval);
    add(global, "clearInterval", as_global_clearinterval);
    add(global, "getVersion", as_global_get_version);
    add(global, "parseFloat", as_global_parse_float);
    add(global, "parseInt", as_global_parse_int);
    add(global, "isNaN", as_global_isnan);
    as_value version;
    version.set_tu_string(*s_static_strings.get(qu_string("quire")));
    global->builtin_member(qu_stringi("$version"), version);
    add(global, "getActiveController", as_global_get_active_controller);
}

}  // namespace quire
