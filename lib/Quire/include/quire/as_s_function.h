#pragma once

#include "quire/as_function.h"

namespace quire
{

class action_buffer;
class character_def;

/// A script function whose body is a block of action records, run in the caller's environment
/// (clip event handlers of a placing tag). Main thread only.
class as_s_function : public as_function
{
public:
    static constexpr int CLASS = 6;

    /// Runs body, which definition (held) owns through one of its tags.
    as_s_function(player* owner, const action_buffer* body, character_def* definition);

    bool is(int classId) const override { return classId == CLASS || as_function::is(classId); }
    void operator()(const fn_call& call) override;

private:
    const action_buffer* m_body;
    smart_ptr<character_def> m_definition;
};

}  // namespace quire
