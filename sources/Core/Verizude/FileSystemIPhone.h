#pragma once

#include <memory>
#include <string>
#include <vector>

class SaveFileStream;

/// The game's file system, here its save-folder part over POSIX: every name is a plain file name
/// inside the save folder (no "/", not "." or "..", nothing containing ".."), links are never
/// followed and only regular files are opened or listed. A value over the folder's path; an empty
/// path is no file system (nothing opens, nothing is listed). Failures log one line naming the
/// file. Main thread only.
class FileSystemIPhone
{
public:
    /// The suffix of the file a replacing write goes to before it takes the name.
    static constexpr const char* REPLACEMENT_SUFFIX = ".tmp";
    /// The suffix of the kept previous version of a save.
    static constexpr const char* BACKUP_SUFFIX = ".bak";

    /// Over the folder saveFolder, which the program entry has created.
    explicit FileSystemIPhone(std::string saveFolder);
    /// Over the application's save folder (none before the program entry sets it).
    static FileSystemIPhone OfApplication();

    /// True when name may name a save: a plain file name short enough for the save's ".bak" and
    /// ".tmp" companions.
    [[nodiscard]] static bool IsPlainSaveName(const char* name);

    /// Completes the queued writes of name (Savegame::FlushJobs), then opens it: for writing it
    /// is created or emptied, otherwise opened for reading. Null when it cannot be opened (a
    /// missing file read is not logged). The caller owns the stream.
    [[nodiscard]] std::unique_ptr<SaveFileStream> openSavefile(const char* name,
                                                               bool forWriting) const;
    /// Opens the replacement file of name (name + ".tmp"), new and empty, for a write that takes
    /// the name only once complete; no flush. Null after a log line. The caller owns the stream.
    [[nodiscard]] std::unique_ptr<SaveFileStream> openReplacement(const char* name) const;
    /// Finishes a replacing write: syncs and closes the replacement, moves the previous file to
    /// name + ".bak" when keepBackup (replacing the old copy), renames the replacement over name
    /// and syncs the folder. False after a log line; the replacement is then removed and name is
    /// left as it was.
    [[nodiscard]] bool commitReplacement(std::unique_ptr<SaveFileStream>& replacement,
                                         const char* name, bool keepBackup) const;
    /// Closes and removes an unfinished replacement of name.
    void discardReplacement(std::unique_ptr<SaveFileStream>& replacement, const char* name) const;

    /// Moves name to backupName, replacing it; true when the move succeeded.
    [[nodiscard]] bool backupSavefile(const char* name, const char* backupName) const;
    /// Removes name; false when there was nothing to remove or the removal failed (logged).
    [[nodiscard]] bool deleteSavefile(const char* name) const;
    /// Completes the queued writes of name, then tells whether it can be opened for reading.
    [[nodiscard]] bool doesSavefileExists(const char* name) const;
    /// True when file a was modified later than file b; false when either is missing.
    [[nodiscard]] bool isFileNewerThan(const char* a, const char* b) const;

    /// Appends the name of every regular file of the save folder that contains text, in
    /// ascending name order.
    void getFilesMatching(const char* text, std::vector<std::string>& names) const;
    /// Appends the name of every regular file of the save folder that ends with pattern's
    /// extension ("<save folder>/*.savegame" or "*.savegame"), in ascending name order; a pattern
    /// naming another folder lists nothing (logged).
    void getFiles(const char* pattern, std::vector<std::string>& names) const;
    /// The save folder's path.
    const std::string& getSavefilesPath() const { return m_folder; }

private:
    /// The folder opened for the *at calls; -1 after a log line naming what for.
    int OpenFolder(const char* forWhat) const;
    /// The names of the folder's regular files, sorted; empty after a log line.
    std::vector<std::string> ListFolder() const;

    std::string m_folder;
};
