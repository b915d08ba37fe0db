#pragma once

#include "quire/character_def.h"

namespace quire
{

/// An event sound of a movie's dictionary: the sound handler's id of the sound. No sound
/// handler is registered in this player, so DefineSound makes none; menu movies are silent and
/// the game plays its sounds itself.
class sound_sample : public character_def
{
public:
    static constexpr int CLASS = CLASS_SOUND_SAMPLE;

    explicit sound_sample(int soundHandlerId) : m_soundHandlerId(soundHandlerId) {}

    bool is(int classId) const override
    {
        return classId == CLASS_SOUND_SAMPLE || character_def::is(classId);
    }

    int get_sound_handler_id() const { return m_soundHandlerId; }

private:
    int m_soundHandlerId;
};

/// The rate in Hz of a SWF rate code (0 to 3: 5512, 11025, 22050, 44100); 0 for others.
int get_sample_rate(int code);

}  // namespace quire
