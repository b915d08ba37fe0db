#pragma once

namespace zell
{

/// Access modes of the sound engine's file layer, mapped to the standard I/O open modes.
enum ZellFileAccessMode
{
    ZELL_FILE_R = 0,
    ZELL_FILE_W,
    ZELL_FILE_A,
    ZELL_FILE_R_PLUS,
    ZELL_FILE_W_PLUS,
    ZELL_FILE_A_PLUS,
    ZELL_FILE_RB,
    ZELL_FILE_WB,
    ZELL_FILE_AB,
    ZELL_FILE_R_PLUS_B,
    ZELL_FILE_W_PLUS_B,
    ZELL_FILE_A_PLUS_B
};

/// Seek origins of the file layer.
enum ZellFileSeekOrigin
{
    ZELL_SEEK_SET = 0,
    ZELL_SEEK_CUR = 1,
    ZELL_SEEK_END = 2
};

/// An open file of the sound engine's file layer. Created and closed only by the file system;
/// one thread at a time.
class FileInterface
{
public:
    /// Wraps an open handle of the file system's I/O functions (null for none).
    explicit FileInterface(void* file, int isArchiveMember = 0)
        : m_file(file), m_isArchiveMember(isArchiveMember)
    {
    }
    virtual ~FileInterface() = default;
    FileInterface(const FileInterface&) = delete;
    FileInterface& operator=(const FileInterface&) = delete;

    /// Items read; 0 without a handle or buffer.
    [[nodiscard]] virtual int Read(void* buffer, int itemSize, int count);
    /// 0 on success; non-zero on failure, -1 without a handle.
    virtual int Seek(int offset, int origin);
    /// The position, or -1 without a handle.
    [[nodiscard]] virtual int Tell();
    /// Items written; 0 without a handle or data.
    virtual int Write(const void* data, int itemSize, int count);
    /// The handle of the I/O functions; not owned.
    virtual void* GetFilePtr() { return m_file; }

    bool IsArchiveMember() const { return m_isArchiveMember != 0; }

protected:
    void* m_file;
    int m_isArchiveMember;
};

/// A member of an archive: a window of the archive file with its own handle on it. Reads, seeks
/// and positions stay inside the window; writing is refused.
class FileLimited : public FileInterface
{
public:
    /// Seeks the handle to the window start; the position is 0 (or the size when it is negative).
    FileLimited(void* file, int windowStart, int windowSize);

    [[nodiscard]] int Read(void* buffer, int itemSize, int count) override;
    /// -1 when the target lies outside the window or the origin is unknown.
    int Seek(int offset, int origin) override;
    [[nodiscard]] int Tell() override { return m_position; }
    int Write(const void*, int, int) override { return 0; }

private:
    int m_windowStart;
    int m_windowSize;
    int m_position = 0;
};

}  // namespace zell
