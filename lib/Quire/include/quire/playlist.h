#pragma once

#include "quire/array.h"
#include "quire/hash.h"
#include "quire/qu_string.h"

#include <memory>
#include <vector>

namespace quire
{

class execute_tag;

/// The frames of a timeline, each a list of control records it owns, and its frame labels.
/// Frames beyond the declared count do not exist: records for them are dropped with a log line.
/// Only frames up to the last one holding records take storage. The frames hand out plain
/// arrays of the records, which the playlist owns behind them.
class playlist
{
public:
    playlist();
    playlist(const playlist&) = delete;
    playlist& operator=(const playlist&) = delete;
    ~playlist();

    /// Declares frameCount frames (none for a negative count), empty; before any record.
    void set_frame_count(int frameCount);
    int get_frame_count() const { return m_frameCount; }

    /// Appends tag to frame; false when the frame does not exist, and the tag is dropped.
    /// owner names the timeline in the log line.
    bool add(int frame, std::unique_ptr<execute_tag> tag, const char* owner);
    /// The records of frame (owned by the playlist); empty for a frame that does not exist.
    const array<execute_tag*>& get(int frame) const;

    /// Names frame; a name given before (in any letter case) moves to frame with a log line.
    void add_label(const char* name, int frame);
    /// Whether label names a frame, written to frame.
    bool get_label(const qu_stringi& label, int* frame) const;

private:
    int m_frameCount = 0;
    array<array<execute_tag*>> m_frames;
    std::vector<std::unique_ptr<execute_tag>> m_tags;
    hash<qu_stringi, int, stringi_hash_functor> m_labels;
    bool m_reportedOverflow = false;
};

}  // namespace quire
