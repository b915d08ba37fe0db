#pragma once

#include "Core/Application/Application.h"
#include "Utils/IStreamBase.h"
#include "Utils/Savegame.h"
#include "Utils/StreamReader.h"

#include "io/IoTestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support
{

/// A fresh save folder made the application's for the life of the object, with an empty job
/// queue before and after.
class SaveFolder
{
public:
    SaveFolder()
    {
        ClearQueue();
        Singleton<Application>::s_inst.m_saveFolder = m_dir.path;
    }
    /// Finishes what the test left queued while the folder still exists.
    ~SaveFolder()
    {
        RunQueue();
        ClearQueue();
        Singleton<Application>::s_inst.m_saveFolder.clear();
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    /// The path of name in the folder.
    std::string operator/(const std::string& name) const { return m_dir / name; }
    const std::string& path() const { return m_dir.path; }

    /// Steps the queue until it is idle; the number of steps taken.
    static int RunQueue()
    {
        int steps = 0;
        while (Savegame::UpdateJobs() != 0)
        {
            ++steps;
        }
        return steps;
    }

private:
    static void ClearQueue()
    {
        Savegame::s_jobList.clear();
        Savegame::s_currentJob = Savegame::Job{};
    }

    TempDir m_dir;
};

/// One section of an owner: what it saves and what it was last given to load.
struct SectionDouble
{
    explicit SectionDouble(std::string saved = {}) : data(std::move(saved)) {}

    std::string data;
    std::string loaded;
    int loads = 0;

    /// Reads everything the stream offers.
    static void Load(IStreamBase* stream, void* self)
    {
        auto* section = static_cast<SectionDouble*>(self);
        section->loaded.assign(stream->size() - stream->tell(), '\0');
        section->loaded.resize(stream->read(section->loaded.data(),
                                            static_cast<std::uint32_t>(section->loaded.size())));
        ++section->loads;
    }
    static void Save(IStreamBase* stream, void* self)
    {
        const auto* section = static_cast<const SectionDouble*>(self);
        stream->write(section->data.data(), static_cast<std::uint32_t>(section->data.size()));
    }
};

/// The bytes of a save file holding sections (tag, data) in the given order, with count as its
/// count word (the number of sections when -1).
inline std::string SaveBytes(const std::vector<std::pair<std::string, std::string>>& sections,
                             long long count = -1)
{
    const auto word = [](std::uint32_t value)
    {
        const std::uint32_t stored = StreamReader::toLittleEndian(value);
        return std::string(reinterpret_cast<const char*>(&stored), sizeof stored);
    };
    std::string bytes = word(count < 0 ? static_cast<std::uint32_t>(sections.size())
                                       : static_cast<std::uint32_t>(count));
    for (const auto& [tag, data] : sections)
    {
        bytes += word(static_cast<std::uint32_t>(data.size())) + tag + data;
    }
    return bytes;
}

}  // namespace testing_support
