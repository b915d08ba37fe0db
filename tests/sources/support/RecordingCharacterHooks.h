#pragma once

#include "Game/Objects/Characters/CharacterHooks.h"

#include <string>
#include <vector>

/// Character hooks that record what they are asked, installed for the life of the object.
class RecordingCharacterHooks : public CharacterHooks
{
public:
    struct Call
    {
        std::string what;
        /// The style of a text, else empty.
        std::string style;
        /// The text's string id or number, the statistic's amount.
        std::int64_t value;
        const Character* who;
        std::uint32_t argb;
        /// The string id of an amount's text, else 0.
        std::int32_t stringId = 0;
    };

    RecordingCharacterHooks() { CharacterHooks::Install(this); }
    ~RecordingCharacterHooks() override { CharacterHooks::Install(nullptr); }
    RecordingCharacterHooks(const RecordingCharacterHooks&) = delete;
    RecordingCharacterHooks& operator=(const RecordingCharacterHooks&) = delete;

    void PlayScrollingCombatText(const char* style, const Point3D<float>&, std::int32_t stringId,
                                 std::uint32_t argb) override
    {
        m_calls.push_back({"Text", style, stringId, nullptr, argb});
    }
    void PlayScrollingCombatValue(const char* style, const Point3D<float>&, std::int32_t value,
                                  std::uint32_t argb) override
    {
        m_calls.push_back({"Value", style, value, nullptr, argb});
    }
    void PlayScrollingCombatAmount(const char* style, const Point3D<float>&, std::int32_t stringId,
                                   std::int32_t value, std::uint32_t argb) override
    {
        m_calls.push_back({"Amount", style, value, nullptr, argb, stringId});
    }
    void IncreaseStat(int statistic, std::int32_t amount, const Character& player) override
    {
        m_calls.push_back({"Stat" + std::to_string(statistic), "", amount, &player, 0});
    }

    /// The calls named what, in order.
    std::vector<Call> Of(const std::string& what) const
    {
        std::vector<Call> calls;
        for (const Call& call : m_calls)
        {
            if (call.what == what)
            {
                calls.push_back(call);
            }
        }
        return calls;
    }

    std::vector<Call> m_calls;
};
