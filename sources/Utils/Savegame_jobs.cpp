#include "Core/Verizude/FileSystemIPhone.h"
#include "Core/Verizude/SaveFileStream.h"
#include "Utils/Assert.h"
#include "Utils/Savegame.h"
#include "Utils/SavegameFile.h"
#include "Utils/StreamBuffer.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// A write never touches the file it replaces until the new content is complete: the blocks go,
// one per step, into the file's replacement (name + ".tmp"), which shows the incomplete count
// until its last step; then the replacement is synced, the previous file becomes the ".bak" copy
// too (only when it is itself a whole save, so a damaged file never pushes out a good copy) and
// the replacement is renamed over the name. Killed at any moment, the folder holds the old save
// or the new one under the name. A write that fails is remembered for TakeWriteFailure, so that
// the player hears of it; the next save writes the whole file again.

std::deque<Savegame::Job> Savegame::s_jobList;
Savegame::Job Savegame::s_currentJob;
bool Savegame::inQueue = false;
std::uint32_t Savegame::count = 0;
std::uint32_t Savegame::max_count = 0;
std::unique_ptr<SaveFileStream> Savegame::filestream;
std::string Savegame::s_failedWrite;

namespace
{

/// Clears a flag when the scope ends, whichever way it returns.
class FlagScope
{
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

/// True when the save folder holds name as a whole save file, worth keeping as its ".bak".
bool IsWholeSaveOnDisk(const FileSystemIPhone& files, const std::string& name)
{
    const std::unique_ptr<StreamBuffer> bytes = SavegameFile::Read(files, name);
    std::vector<SavegameFile::SectionPlace> places;
    return bytes != nullptr &&
           SavegameFile::Parse(bytes->size() != 0 ? bytes->data() : nullptr, bytes->size(),
                               name.c_str(), places) == SavegameFile::Check::VALID;
}

}  // namespace

void Savegame::AddJob(Job& job)
{
    ASSERT(job.stream != nullptr);
    if (job.stream == nullptr)
    {
        return;
    }
    // A later save of the same file supersedes the queued one; the running write goes on.
    s_jobList.erase(
        std::remove_if(s_jobList.begin(), s_jobList.end(),
                       [&](const Job& queued) { return queued.fileName == job.fileName; }),
        s_jobList.end());
    s_jobList.push_back(Job{std::move(job.stream), job.fileName});
}

std::string Savegame::TakeWriteFailure()
{
    return std::exchange(s_failedWrite, std::string());
}

void Savegame::RecordWriteFailure()
{
    if (s_failedWrite.empty())
    {
        s_failedWrite = s_currentJob.fileName;
    }
}

void Savegame::EndJob()
{
    if (filestream != nullptr)
    {
        FileSystemIPhone::OfApplication()->discardReplacement(filestream,
                                                              s_currentJob.fileName.c_str());
    }
    s_currentJob.stream.reset();
}

bool Savegame::WriteNextBlock()
{
    StreamBuffer& content = *s_currentJob.stream;
    const char* name = s_currentJob.fileName.c_str();
    std::uint8_t block[BLOCK_BYTES];
    const std::uint32_t start = count * BLOCK_BYTES;
    const std::uint32_t length = std::min(BLOCK_BYTES, content.size() - start);
    content.seek(start);
    if (content.read(block, length) != length)
    {
        return false;
    }
    if (count == 0)
    {
        // The replacement shows the incomplete count until its last step.
        const std::uint32_t incomplete = StreamReader::toLittleEndian(INCOMPLETE_COUNT);
        std::memcpy(block, &incomplete, sizeof incomplete);
    }
    if (filestream->write(block, length) != length)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "save file \"%s\" not written: block %u of %u failed", name,
                                  count + 1, max_count);
        return false;
    }
    ++count;
    if (count < max_count)
    {
        return true;
    }
    content.seek(0);
    std::uint32_t sections = 0;
    filestream->seek(0);
    if (!StreamReader::read(&content, sections) || !StreamReader::write(filestream.get(), sections))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "save file \"%s\" not written: its section count failed", name);
        return false;
    }
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    return files->commitReplacement(filestream, name, IsWholeSaveOnDisk(*files, name));
}

int Savegame::UpdateJobs()
{
    if (inQueue)
    {
        return 0;
    }
    const FlagScope running(inQueue);
    if (s_currentJob.stream == nullptr)
    {
        if (s_jobList.empty())
        {
            return 0;
        }
        s_currentJob = std::move(s_jobList.front());
        s_jobList.pop_front();
        const std::uint32_t size = s_currentJob.stream->size();
        if (size < sizeof(std::uint32_t))
        {
            ReportAssertFailure("size >= sizeof(std::uint32_t)", __FILE__, __LINE__);
            EndJob();
            return 1;
        }
        count = 0;
        max_count = size / BLOCK_BYTES + 1;
        filestream =
            FileSystemIPhone::OfApplication()->openReplacement(s_currentJob.fileName.c_str());
        if (filestream == nullptr)
        {
            RecordWriteFailure();
            EndJob();
            return 1;
        }
    }
    const bool written = WriteNextBlock();
    if (!written)
    {
        RecordWriteFailure();
    }
    if (!written || count == max_count)
    {
        EndJob();
    }
    return 1;
}

void Savegame::FlushJobs(const char* fileName)
{
    if (fileName != nullptr)
    {
        const bool hasJob = s_currentJob.fileName == fileName ||
                            std::any_of(s_jobList.begin(), s_jobList.end(),
                                        [&](const Job& job) { return job.fileName == fileName; });
        if (!hasJob)
        {
            return;
        }
    }
    while (UpdateJobs() != 0)
    {
    }
}
