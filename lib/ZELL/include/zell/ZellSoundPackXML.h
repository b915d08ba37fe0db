#pragma once

#include "zell/ZellMemory.h"

#include <cstddef>
#include <cstdint>

class TiXmlElement;

namespace zell
{

/// The description of every sound of the game read from "sounds.xml": sounds (file, format,
/// loading, group, bank, priority, loop), groups (3D type, bus), named group masks, priority
/// banks and events that pick one sound out of a list. Game thread only; event picks change
/// the events without a lock.
class ZellSoundPackXML
{
public:
    /// Decoder type numbers a sound's format names; FORMAT_NONE when it names none.
    static constexpr int FORMAT_NONE = -1;
    /// Bank behaviour when the pack names none.
    static constexpr int BEHAVIOUR_DEFAULT = 3;

    struct Sound
    {
        std::int32_t uid = 0;
        std::int32_t priority = 0;
        ZellString label;
        ZellString fileName;
        std::int32_t loadingFlags = 0;
        std::int8_t format = FORMAT_NONE;
        std::int8_t bank = 0;
        std::int8_t group = 0;
        bool loop = false;
    };
    struct Group
    {
        std::int32_t uid = 0;
        ZellString bus;
        ZellString name;
        /// 0 not positioned, 1 positioned in 3D, 2 relative to the listener.
        std::int32_t type3D = 0;
    };
    struct Bank
    {
        std::int32_t uid = 0;
        std::int32_t behaviour = BEHAVIOUR_DEFAULT;
        std::int32_t maxPlaybacks = 2147483647;
        std::int32_t threshold = -2147483647;
        ZellString name;
    };
    struct Event
    {
        std::int32_t uid = 0;
        ZellString label;
        /// Sounds held back by the no-repeat rule, oldest first.
        ZellVector<std::int32_t> recent;
        ZellVector<std::int32_t> pool;
        /// 0 random, 1 playlist, -1 none.
        std::int16_t type = -1;
        std::int16_t noRepeat = 0;
        std::int16_t probabilityPercent = 100;
        std::int16_t cursor = 0;
    };
    /// The random source of event picks: a value from 0 up, like std::rand.
    using RandomFunction = int (*)();

    ZellSoundPackXML();

    /// Reads the pack at path through the engine's file system, replacing what was loaded;
    /// false (logged once, the pack left empty) when the file cannot be opened, read or parsed,
    /// or declares a count it cannot hold.
    [[nodiscard]] bool LoadXML(const char* path);
    /// Drops every record.
    void Clear();

    /// The loading information of sound uid; false for a uid the pack does not define.
    [[nodiscard]] bool GetDataSourceInfo(int uid, ZellString& fileName, int& format, int& group,
                                         int& bank, int& loadingFlags) const;
    /// The playing information of sound uid; false for an undefined sound or group (group is
    /// set whenever the sound exists).
    [[nodiscard]] bool GetEmitterInfo(int uid, int& priority, int& group, bool& loop, int& type3D,
                                      ZellString& bus) const;
    /// The limits of bank uid; false for an undefined bank.
    [[nodiscard]] bool GetBankInfo(int uid, int& threshold, int& maxPlaybacks,
                                   int& behaviour) const;
    /// The uid of the first group named name (case-sensitive), -1 when none.
    [[nodiscard]] int GetGroupUid(const char* name) const;
    /// The mask of label; false and mask 0 when the label is not defined.
    [[nodiscard]] bool GetGroupMask(const char* label, std::uint32_t& mask) const;
    /// Picks a sound of event uid: -1 when the event's probability says nothing plays this
    /// time. False for an undefined or empty event.
    [[nodiscard]] bool GetEventSoundUid(int uid, int& soundUid);
    /// The same for the first event whose label matches ignoring case; false when none.
    [[nodiscard]] bool GetEventSoundUid(const char* label, int& soundUid);
    /// The sounds an event can pick now, -1 when no event has that label (ignoring case).
    [[nodiscard]] int GetEventSize(const char* label) const;

    [[nodiscard]] int GetSoundCount() const { return static_cast<int>(m_sounds.size()); }
    [[nodiscard]] int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    [[nodiscard]] int GetBankCount() const { return static_cast<int>(m_banks.size()); }
    [[nodiscard]] int GetEventCount() const { return static_cast<int>(m_events.size()); }
    /// Replaces the random source of event picks (tests use a fixed sequence).
    void SetRandomFunction(RandomFunction random) { m_random = random; }

    /// Parses a whole document held in text, named fileName in the log; false (logged once,
    /// the pack left empty) when it does not parse or declares a count it cannot hold.
    [[nodiscard]] bool ParseText(const char* text, const char* fileName);

private:
    [[nodiscard]] bool ReadLists(const TiXmlElement& root, const char* fileName,
                                 std::size_t documentBytes);
    [[nodiscard]] bool ValidSound(int uid) const;
    [[nodiscard]] const Event* FindEvent(const char* label) const;
    /// The next draw of the random source, as an unsigned value.
    [[nodiscard]] unsigned Draw() const { return static_cast<unsigned>(m_random()); }

    ZellVector<Sound> m_sounds;
    ZellVector<Group> m_groups;
    ZellVector<Bank> m_banks;
    ZellVector<Event> m_events;
    ZellMap<ZellString, std::uint32_t> m_groupMasks;
    RandomFunction m_random;
};

}  // namespace zell
