// The character's record in the level save. Every field is written and read on its own,
// little-endian, so the record does not depend on the layout of the structures in memory. The
// level save hands each object a stream of exactly its record; a record too short for its fields
// or with a damaged sheet header is refused whole (nothing of it is applied), with one log line
// naming the character and the field, so a cut file never leaves a character half restored.
#include "Core/Application/Application.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Utils/IStreamBase.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"

#include <cstdint>

namespace
{

/// A sheet in the record: a u32 header (the number of values) and the raw values.
constexpr std::uint32_t SHEET_BYTES = 4 + 4 * PROPERTY_COUNT;
constexpr std::uint32_t VECTOR_BYTES = 12;
/// State, then position, rotation, dead flag, checkpoint and revive positions.
constexpr std::uint32_t STATE_BYTES = 4;
constexpr std::uint32_t TAIL_BYTES = 4 * VECTOR_BYTES + 1;

/// What the record holds after the game object's part.
struct SavedCharacter
{
    std::uint32_t state = 0;
    PropertySheet added{};
    PropertySheet final{};
    Point3D<float> position;
    Point3D<float> rotation;
    bool dead = false;
    Point3D<float> checkpoint;
    Point3D<float> revive;
};

bool WriteVector(IStreamBase* stream, const Point3D<float>& v)
{
    return StreamReader::write(stream, v.x) && StreamReader::write(stream, v.y) &&
           StreamReader::write(stream, v.z);
}

bool ReadVector(IStreamBase* stream, Point3D<float>& v)
{
    return StreamReader::read(stream, v.x) && StreamReader::read(stream, v.y) &&
           StreamReader::read(stream, v.z);
}

bool WriteSheet(IStreamBase* stream, const PropertySheet& sheet)
{
    bool written = StreamReader::write(stream, static_cast<std::uint32_t>(PROPERTY_COUNT));
    for (const std::int32_t value : sheet)
    {
        written = StreamReader::write(stream, value) && written;
    }
    return written;
}

/// False when the header does not give the sheet's size.
bool ReadSheet(IStreamBase* stream, PropertySheet& sheet)
{
    std::uint32_t header = 0;
    if (!StreamReader::read(stream, header) || header != PROPERTY_COUNT)
    {
        return false;
    }
    for (std::int32_t& value : sheet)
    {
        (void)StreamReader::read(stream, value);
    }
    return true;
}

}  // namespace

void Character::Serialize(IStreamBase* stream)
{
    GameObject::Serialize(stream);
    bool written = StreamReader::write(stream, static_cast<std::uint32_t>(SM_GetState()));
    if (!IsPlayer())
    {
        written = WriteSheet(stream, GetAddedSheet()) && written;
        written = WriteSheet(stream, GetFinalSheet()) && written;
    }
    written = WriteVector(stream, GetPosition()) && written;
    written = WriteVector(stream, GetRotation()) && written;
    written = StreamReader::write(stream, m_isDead) && written;
    written = WriteVector(stream, m_checkpointPosition) && written;
    written = WriteVector(stream, m_revivePosition) && written;
    if (!written)
    {
        ReportAssertFailure("bytesWritten == sizeof(T)", __FILE__, __LINE__);
    }
}

void Character::Deserialize(IStreamBase* stream)
{
    const ::Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    // A checkpoint reload puts the living back as they were there; one who died in the running
    // level, before the checkpoint or after it, stays dead.
    if (stream == nullptr ||
        (!IsPlayer() && m_isDead && level != nullptr && level->m_loadingCheckpoint))
    {
        return;
    }
    // The game object's part is as long as this object writes it.
    StreamBuffer probe;
    GameObject::Serialize(&probe);
    const std::uint32_t objectBytes = probe.size();
    const std::uint32_t expected =
        objectBytes + STATE_BYTES + (IsPlayer() ? 0 : 2 * SHEET_BYTES) + TAIL_BYTES;
    const std::uint32_t start = stream->tell();
    const std::uint32_t length = StreamReader::bytesLeft(stream);
    if (length < expected)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "level save: the record of %s holds %u bytes, %u expected; "
                                  "not restored",
                                  GetName().c_str(), length, expected);
        return;
    }
    SavedCharacter saved;
    stream->seek(start + objectBytes);
    (void)StreamReader::read(stream, saved.state);
    if (!IsPlayer() && (!ReadSheet(stream, saved.added) || !ReadSheet(stream, saved.final)))
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "level save: the record of %s has a damaged property sheet "
                                  "header; not restored",
                                  GetName().c_str());
        return;
    }
    (void)ReadVector(stream, saved.position);
    (void)ReadVector(stream, saved.rotation);
    (void)StreamReader::read(stream, saved.dead);
    (void)ReadVector(stream, saved.checkpoint);
    (void)ReadVector(stream, saved.revive);
    const std::uint32_t end = stream->tell();
    stream->seek(start);

    PROPS_RemoveAllBuffs();
    GameObject::Deserialize(stream);
    stream->seek(end);
    if (IsPlayer())
    {
        SetVisible(true);
    }
    else
    {
        RestoreSheets(saved.added, saved.final);
    }
    m_checkpointPosition = saved.checkpoint;
    m_revivePosition = saved.revive;
    RestoreLife(saved.dead);
    AI_ScriptCleanUp();
    AI_ScriptInit();
    RestoreState(static_cast<std::int32_t>(saved.state), CanRespawn(), true);
    AI_SetTarget(nullptr, false);
    AI_SyncLastTarget();

    const bool backToStart = AIType() == AI_MONSTER ||
                             (IsPlayer() && level != nullptr && level->m_restoreCharacterPositions);
    SetPosition(backToStart ? m_initialPosition : saved.position, true);
    SetRotation(backToStart ? m_initialRotation : saved.rotation);
    if (VisualObject* visual = GetVisualObject())
    {
        visual->SyncPosition();
        visual->SyncRotation();
        visual->SyncScaling();
    }
}

void Character::RestoreLife(bool savedDead)
{
    if (m_isDead && !savedDead)
    {
        Revive(nullptr, true);
        SM_SetIdleState(false);
        if (v2Controller* controller = GetController())
        {
            controller->SetBlocked(false);
        }
    }
    else if (!m_isDead && savedDead)
    {
        PROPS_Set(PROP_HP, 0);
    }
    m_isDead = savedDead;
}

void Character::RestoreState(std::int32_t state, bool respawns, bool deadToLimbus)
{
    switch (state)
    {
        case STATE_LIMBUS:
        case STATE_DESPAWN:
        case STATE_DEAD:
            if (!SM_IsInLimbus())
            {
                SM_SetLimbusState(respawns);
            }
            m_isDead = true;
            return;
        case STATE_SPAWN:
        case STATE_PRESPAWN:
            if (!SM_IsInPreSpawn())
            {
                SM_SetPreSpawnState();
            }
            return;
        default:
            if (m_isDead)
            {
                PROPS_Set(PROP_HP, 0);
                AI_SetDead();
                if (deadToLimbus)
                {
                    SM_SetLimbusState(respawns);
                }
                return;
            }
            if (GetPhysicalObject() == nullptr)
            {
                InitPhysicalObject();
            }
            SM_SetIdleState(false);
            return;
    }
}
