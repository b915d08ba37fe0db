#include "quire/movie_definition.h"

#include "quire/log.h"
#include "quire/qu_string.h"
#include "quire/stream.h"
#include "quire/tag_loaders.h"

#include <cstdio>

namespace quire
{

namespace
{

constexpr int TAG_END = 0;
constexpr int TAG_SHOW_FRAME = 1;
constexpr int STOP_REASON_BYTES = 160;

}  // namespace

const matrix* movie_definition_sub::get_depth_matrix(int depth) const
{
    const matrix* m = nullptr;
    return m_matrixByDepth.get(depth, &m) ? m : nullptr;
}

const cxform* movie_definition_sub::get_depth_cxform(int depth) const
{
    const cxform* c = nullptr;
    return m_cxformByDepth.get(depth, &c) ? c : nullptr;
}

int movie_definition_sub::run_tag_loop(stream* in, int tagEnd, bool stopAtEnd,
                                       qu_string* stopReason)
{
    char reason[STOP_REASON_BYTES] = "";
    int loaded = in->get_position();
    while (in->get_position() < tagEnd && !m_cancelLoading)
    {
        const int start = in->get_position();
        const int type = in->open_tag();
        if (in->negative_length_read())
        {
            std::snprintf(reason, sizeof(reason), "tag %d at %d declares a negative length", type,
                          start);
            in->close_tag();
            break;
        }
        if (in->read_failed())
        {
            std::snprintf(reason, sizeof(reason), "the data ends inside the tag header at %d",
                          start);
            in->close_tag();
            break;
        }
        if (in->get_tag_end_position() > tagEnd)
        {
            std::snprintf(reason, sizeof(reason),
                          "tag %d at %d ends at %d, past the end %d of the data present", type,
                          start, in->get_tag_end_position(), tagEnd);
            in->close_tag();
            break;
        }
        loader_function loader = nullptr;
        if (type == TAG_SHOW_FRAME)
        {
            ++m_loadingFrame;
        }
        else if (get_tag_loader(type, &loader))
        {
            loader(in, type, this);
        }
        else
        {
            log_msg("*** no tag loader for type %d\n", type);
        }
        in->close_tag();
        if (in->negative_length_read())
        {
            std::snprintf(reason, sizeof(reason), "tag %d at %d holds a negative tag length", type,
                          start);
            break;
        }
        if (type == TAG_END && stopAtEnd && in->get_position() != tagEnd)
        {
            std::snprintf(reason, sizeof(reason),
                          "warning: hit stream-end tag, but not at the end of the file yet; "
                          "stopping for safety");
            break;
        }
        if (in->get_position() <= start)
        {
            // Data that cannot move the reader on (a tag end it cannot reach) ends loading.
            std::snprintf(reason, sizeof(reason), "tag %d at %d does not move the reader on", type,
                          start);
            break;
        }
        loaded = in->get_position();
    }
    *stopReason = reason;
    return loaded;
}

}  // namespace quire
