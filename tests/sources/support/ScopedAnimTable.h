#pragma once

#include "Data/PyData/PyDataRecord.h"
#include "Data/PyData/PyDataTables.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

/// Replaces the loaded animation templates (Arrays::AnimTable) with the templates given, for
/// the life of the object; the bundle's rows come back afterwards.
class ScopedAnimTable
{
public:
    /// One step: its clip (or redirect target), whether it redirects, speed, sound and effect.
    struct Step
    {
        std::int32_t anim;
        std::int32_t redir = 0;
        float speed = 1.0f;
        std::int32_t sound = -1;
        std::int32_t fx = -1;
        bool anchorFX = false;
        /// The camera shake, or -1 for a random one of randomCam (none when that is empty).
        std::int32_t cam = -1;
        std::vector<std::int32_t> randomCam = {};
    };
    struct Template
    {
        std::int32_t type;
        std::int32_t loop;
        std::vector<Step> steps;
    };

    explicit ScopedAnimTable(std::initializer_list<Template> templates)
        : ScopedAnimTable(std::vector<Template>(templates))
    {
    }
    explicit ScopedAnimTable(const std::vector<Template>& templates)
        : m_savedMembers(Arrays::AnimTable::members), m_savedSize(Arrays::AnimTable::size)
    {
        m_size = static_cast<std::uint32_t>(templates.size());
        m_members = RecordIO::NewRecords<Structs::AnimTpl>(m_size);
        std::uint32_t row = 0;
        for (const Template& t : templates)
        {
            Structs::AnimTpl& tpl = m_members[row++];
            tpl.Type = t.type;
            tpl.Loop = t.loop;
            tpl.StepsSize = static_cast<std::uint32_t>(t.steps.size());
            tpl.Steps = RecordIO::NewRecords<Structs::AnimStep>(tpl.StepsSize);
            for (std::uint32_t i = 0; i < tpl.StepsSize; ++i)
            {
                const Step& from = t.steps[i];
                Structs::AnimStep& step = tpl.Steps[i];
                step.Anim = from.anim;
                step.Redir = from.redir;
                step.Speed = from.speed;
                step.Sound = from.sound;
                step.FX = from.fx;
                step.AnchorFX = from.anchorFX;
                step.Cam = from.cam;
                step.RandomCamSize = static_cast<std::uint32_t>(from.randomCam.size());
                if (!from.randomCam.empty())
                {
                    step.RandomCam = static_cast<std::int32_t*>(operator new[](
                        from.randomCam.size() * sizeof(std::int32_t), RECORD_MEMORY_HINT));
                    std::copy(from.randomCam.begin(), from.randomCam.end(), step.RandomCam);
                }
                step.BlendOut = 200;
            }
        }
        Arrays::AnimTable::members = m_members;
        Arrays::AnimTable::size = m_size;
    }
    ~ScopedAnimTable()
    {
        Arrays::AnimTable::members = m_savedMembers;
        Arrays::AnimTable::size = m_savedSize;
        RecordIO::FreeRecords(m_size, m_members);
    }
    ScopedAnimTable(const ScopedAnimTable&) = delete;
    ScopedAnimTable& operator=(const ScopedAnimTable&) = delete;

private:
    Structs::AnimTpl* m_savedMembers;
    std::uint32_t m_savedSize;
    Structs::AnimTpl* m_members = nullptr;
    std::uint32_t m_size = 0;
};
