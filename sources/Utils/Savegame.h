#pragma once

#include "Utils/StreamBuffer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class SaveFileStream;

/// A save file of tagged sections in the save folder, with a copy of the whole file in memory
/// (the cache). The owner registers a load and a save function per four-character tag; sections
/// nobody saves are carried over from the cache. Saves are built whole in memory and written by
/// the static job queue, one 2048-byte block per frame, into a replacement file that takes the
/// name only once complete and synced, the previous version kept as ".bak". A missing, incomplete
/// or damaged file is read from its ".bak". Flat mode caches the file whole without sections.
/// Main thread only.
class Savegame
{
public:
    /// Reads or writes one section's data at the stream's position; userData is the owner's.
    using SectionFunc = void (*)(IStreamBase* stream, void* userData);

    /// One tag of the section table.
    struct SectionInfo
    {
        /// Where the section's data lies in the cache, as found by the last caching that held it.
        std::uint32_t offset = 0;
        /// The section's data length, recorded the same way; 0 for a tag only registered.
        std::uint32_t size = 0;
        SectionFunc loadFunc = nullptr;
        SectionFunc saveFunc = nullptr;
        void* userData = nullptr;
        /// The current cache holds this section (offset and size point into it).
        bool cached = false;
    };

    /// A queued write: the complete new content of fileName, owned by the job.
    struct Job
    {
        std::unique_ptr<StreamBuffer> stream;
        std::string fileName;
    };

    /// The bytes written to the disk per step of the queue.
    static constexpr std::uint32_t BLOCK_BYTES = 2048;
    /// The count word a file shows while it is incomplete.
    static constexpr std::uint32_t INCOMPLETE_COUNT = 0xFFFFFFFFu;
    /// The largest save file read or written; anything larger is refused as damaged.
    static constexpr std::uint32_t MAX_SAVE_FILE_BYTES = 16u << 20;

    /// Names the file (a plain name in the save folder) and reads it, or its ".bak", at once.
    Savegame(const char* fileName, bool flat);
    virtual ~Savegame();
    Savegame(const Savegame&) = delete;
    Savegame& operator=(const Savegame&) = delete;

    /// Registers tag's functions and context (a known tag keeps its place in the cache) and, when
    /// the cache holds the section with data, calls loadFunc on a stream of exactly that data.
    /// tag must be four characters.
    void load(const char* tag, SectionFunc loadFunc, SectionFunc saveFunc, void* userData);
    /// The same registration without loading.
    void initSectionInfo(const char* tag, SectionFunc loadFunc, SectionFunc saveFunc,
                         void* userData);
    /// Replaces the cache by a copy of source, or with none by m_fileName's content (its ".bak"
    /// when the file is missing, incomplete or damaged), and records where each section lies.
    void _cacheFile(StreamBuffer* source);
    /// Builds the whole file in memory in tag order (saved, carried over, or zeros for a section
    /// whose bytes are not cached), makes it the cache and queues its write. A file that would
    /// exceed MAX_SAVE_FILE_BYTES is not queued (logged).
    void saveAll();

    /// Queues job, taking its stream; queued jobs of the same file are dropped first.
    static void AddJob(Job& job);
    /// One step of the queue: 0 when there was nothing to do or a step is already running, 1
    /// after a step. Once per frame from the application's update.
    static int UpdateJobs();
    /// Runs the queue to its end: always without a name, else only when fileName is the job
    /// taken last or a queued one.
    static void FlushJobs(const char* fileName);
    /// Deletes the save folder's files of slot, by their exact names: the slot file, its
    /// checkpoints, its level saves and level checkpoints, each with its ".bak" or unfinished
    /// ".tmp". The caller flushes the queue first.
    static void DeleteAllSlotFiles(int slot);
    /// The slot a save-folder file belongs to (any of the kinds DeleteAllSlotFiles deletes);
    /// -1 for a name of no slot.
    static int SlotOfFile(std::string_view name);

    /// After a read from the save folder: the file or its ".bak" is there, but neither is a
    /// whole save (both damaged or incomplete). The owner must not write over them.
    bool isUnreadable() const { return m_unreadable; }
    /// After a read from the save folder: the file is there but is no whole save (damaged or
    /// incomplete), and the cache holds its whole ".bak" instead.
    bool isBackupStandingIn() const { return m_backupStoodIn; }
    /// The name of a file whose queued write failed since the last call (the earliest such
    /// file), or "" when every write since then went through. Main thread.
    static std::string TakeWriteFailure();

    /// The file's plain name in the save folder; owners may point it at another file.
    std::string m_fileName;
    /// The file whose bytes the cache of a sectioned file holds after the last read from the
    /// save folder: m_fileName, its ".bak", or "" (none read, or the cache came from a save).
    std::string m_cachedName;
    /// The whole file as last read or saved, one contiguous block; null when none.
    std::unique_ptr<StreamBuffer> m_cache;
    std::map<std::string, SectionInfo> m_sections;
    bool m_flat;

    /// The queue, first in first out.
    static std::deque<Job> s_jobList;
    /// The job being written; no stream when idle, its fileName the job taken last.
    static Job s_currentJob;

private:
    SectionInfo& Register(const char* tag, SectionFunc loadFunc, SectionFunc saveFunc,
                          void* userData);
    /// Writes one section's data of the file being built.
    void WriteSectionData(StreamBuffer& out, const SectionInfo& info) const;
    /// Ends the current job: its stream and any unfinished replacement go.
    static void EndJob();
    /// Remembers the current job's file as failed, unless an earlier failure waits to be taken.
    static void RecordWriteFailure();
    /// Writes the next block of the current job, committing after the last; false on failure.
    static bool WriteNextBlock();

    bool m_unreadable = false;
    bool m_backupStoodIn = false;
    /// The first file whose write failed since TakeWriteFailure last answered.
    static std::string s_failedWrite;

    // The state of the write in progress.
    static bool inQueue;
    static std::uint32_t count;
    static std::uint32_t max_count;
    static std::unique_ptr<SaveFileStream> filestream;
};
