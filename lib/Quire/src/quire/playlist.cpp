#include "quire/playlist.h"

#include "quire/execute_tag.h"
#include "quire/log.h"

#include <cassert>
#include <utility>

namespace quire
{

namespace
{

const array<execute_tag*> s_no_tags;

}  // namespace

playlist::playlist() = default;

playlist::~playlist() = default;

void playlist::set_frame_count(int frameCount)
{
    assert(m_frames.size() == 0);
    m_frameCount = frameCount > 0 ? frameCount : 0;
}

bool playlist::add(int frame, std::unique_ptr<execute_tag> tag, const char* owner)
{
    if (frame < 0 || frame >= m_frameCount)
    {
        if (!m_reportedOverflow)
        {
            log_error("quire: %s: control tags after the last of its %d frames are dropped\n",
                      owner, m_frameCount);
            m_reportedOverflow = true;
        }
        return false;
    }
    // Frames get storage only once a record arrives, so a declared count costs nothing.
    if (frame >= m_frames.size())
    {
        m_frames.resize(frame + 1);
    }
    m_frames[frame].push_back(tag.get());
    m_tags.push_back(std::move(tag));
    return true;
}

const array<execute_tag*>& playlist::get(int frame) const
{
    return frame >= 0 && frame < m_frames.size() ? m_frames[frame] : s_no_tags;
}

void playlist::add_label(const char* name, int frame)
{
    const qu_stringi label(name);
    auto it = m_labels.find(label);
    if (it != m_labels.end())
    {
        log_msg(
            "add_frame_name(%d, '%s') -- frame name already assigned to frame %d; "
            "overriding\n",
            frame, name, it->second);
        it->second = frame;
        return;
    }
    m_labels.add(label, frame);
}

bool playlist::get_label(const qu_stringi& label, int* frame) const
{
    return m_labels.get(label, frame);
}

}  // namespace quire
