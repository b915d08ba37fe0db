#pragma once

#include "Core/Verizude/FileSystemBase.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IStreamBase;
class SaveFileStream;

/// The game's file system over POSIX: the bundle folder with its "data/" and "data/scene/"
/// folders, read through the engine (file-name map, scrambled first bytes), and the save folder.
/// A save is named by a plain file name inside the save folder (no "/", not "." or "..",
/// nothing containing ".."), links there are never followed and only regular files are opened
/// or listed; a bundle file is named below the bundle folder, a "#" name is a whole path that
/// must stay inside the two folders. An empty folder path is no such folder (nothing opens).
/// Failures log one line naming the file. Reference counted; the engine device holds the game's
/// one. Main thread only.
class FileSystemIPhone : public FileSystemBase
{
public:
    /// The suffix of the file a replacing write goes to before it takes the name.
    static constexpr const char* REPLACEMENT_SUFFIX = ".tmp";
    /// The suffix of the kept previous version of a save.
    static constexpr const char* BACKUP_SUFFIX = ".bak";

    /// Over the bundle folder bundleRoot and the folder saveFolder, which the program entry has
    /// created; either may be empty.
    FileSystemIPhone(const std::string& bundleRoot, const std::string& saveFolder);
    /// Over the application's bundle and save folders, as the program entry set them.
    FileSystemIPhone();
    /// The engine device's file system, or one over the application's folders when no device
    /// runs.
    static boost::intrusive_ptr<FileSystemIPhone> OfApplication();

    const char* getRootPath() const override { return m_rootPath.c_str(); }
    const char* getResourcesPath() const override { return m_resourcesPath.c_str(); }
    const char* getSavefilesPath() const override { return m_savePath.c_str(); }

    /// Opens the bundle's file name (lower-cased) for reading, or for writing (created or
    /// emptied, or appended to); a "#" name is the whole path. Null when it cannot be opened or
    /// leads outside the game's folders (logged). The caller owns the stream.
    [[nodiscard]] std::unique_ptr<IStreamBase> openFile(const char* name, bool write,
                                                        bool append) const;
    /// Opens "data/" + name of the bundle for reading, else "data/scene/" + name; null when
    /// neither opens. The caller owns the stream.
    [[nodiscard]] std::unique_ptr<IStreamBase> openResource(const char* name) const;
    /// Opens the save folder's name for appending; null when it cannot be opened.
    [[nodiscard]] std::unique_ptr<IStreamBase> openTraceFile(const char* name) const;
    /// True when openFile can read name.
    [[nodiscard]] bool doesFileExists(const char* name) const;
    /// True when openResource can read name.
    [[nodiscard]] bool doesResourceExists(const char* name) const;
    /// Copies the bundle's file name into the save folder when the save folder has no entry of
    /// that name, through a replacement file that takes the name once complete. False when
    /// nothing was copied (no source, a save already there, a failure: logged).
    [[nodiscard]] bool copySavefile(const char* name) const;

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
    /// Finishes a replacing write: syncs and closes the replacement, keeps the previous file as
    /// name + ".bak" when keepBackup (replacing the old copy; name still holds it), renames the
    /// replacement over name and syncs the folder. False after a log line; the replacement is
    /// then removed and name is left as it was.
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
    /// True when the file at path a (full paths, links followed) was modified later than the
    /// one at path b; false when either cannot be read.
    [[nodiscard]] bool isFileNewerThan(const char* a, const char* b) const;
    /// The time save file name was last modified, in nanoseconds since 1970, into
    /// nanoseconds; false (nothing written) when it is missing or no plain save name.
    [[nodiscard]] bool getSavefileTime(const char* name, std::int64_t& nanoseconds) const;

    /// Appends the name of every regular file of the save folder that contains text, in
    /// ascending name order.
    void getFilesMatching(const char* text, std::vector<std::string>& names) const;
    /// Appends the name of every regular file of folder (inside the bundle or the save folder)
    /// that contains text, in ascending name order; another folder lists nothing (logged).
    void getFilesMatching(const char* folder, const char* text,
                          std::vector<std::string>& names) const;
    /// Appends the name of every regular file of the save folder that ends with pattern's
    /// extension ("<save folder>/*.savegame" or "*.savegame"), in ascending name order; a pattern
    /// without an extension keeps nothing, one naming another folder lists nothing (logged).
    void getFiles(const char* pattern, std::vector<std::string>& names) const;

private:
    /// Opens the path (base + lower-cased name; a "#" name alone) through the engine's file-name
    /// map; null when it cannot be opened or leads outside the game's folders.
    std::unique_ptr<IStreamBase> _createHandle(const std::string& base, const char* name,
                                               bool write, bool append) const;

    /// The folder opened for the *at calls; -1 after a log line naming what for.
    int OpenFolder(const char* forWhat) const;
    /// The folder at path opened for the *at calls; -1 after a log line naming what for.
    static int OpenFolder(const std::string& path, const char* forWhat);
    /// The names of the regular files of the folder at path, sorted; empty after a log line.
    static std::vector<std::string> ListFolder(const std::string& path);

    /// The save folder without its final "/".
    std::string m_folder;
    std::string m_rootPath;
    std::string m_resourcesPath;
    std::string m_scenePath;
    std::string m_savePath;
};
