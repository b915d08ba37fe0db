#pragma once

#include "zell/FileSystemInterface.h"
#include "zell/StreamInterface.h"
#include "zell/ZellMemory.h"

namespace zell
{

/// A stream over a file of the engine's file layer (type 1), measured once at Init. Every cursor
/// keeps a handle of its own on the file.
class StreamCFile : public StreamInterface
{
public:
    /// Stores name and runs Init when name is not null.
    explicit StreamCFile(const char* name);

    /// Measures the file; a file that cannot be opened leaves the size 0.
    void Init() override;
    /// Null when the file is empty or cannot be opened.
    [[nodiscard]] StreamCursorInterface* CreateNewCursor() override;
    void DestroyCursor(StreamCursorInterface* cursor) override;
    int GetType() override { return 1; }

    const ZellString& GetFileName() const { return m_fileName; }
    /// The file system the stream opens through; not owned.
    FileSystemInterface* GetFileSystem() const { return m_fileSystem; }

private:
    ZellString m_fileName;
    FileSystemInterface* m_fileSystem = nullptr;
};

/// A cursor over a file stream, reading the file in 32768-byte blocks.
class StreamCFileCursor : public StreamCursorInterface
{
public:
    static constexpr int BUFFER_BYTES = 32768;

    /// Opens its own handle of the stream's file.
    explicit StreamCFileCursor(StreamCFile* stream);

    void Init() override;
    void Shutdown() override;
    int Seek(int offset, int origin) override;
    bool IsSeekable() override { return true; }
    int Tell() override;
    [[nodiscard]] int Read(unsigned char* buffer, int count) override;
    bool EndOfStream() override;

    bool IsOpen() const { return m_file != nullptr; }

private:
    [[nodiscard]] int Position();
    void Open();

    ZellFilePtr m_file;
    int m_position = -1;
    unsigned char m_buffer[BUFFER_BYTES];
    int m_bufferFill = 0;
    int m_bufferReadOffset = 0;
    int m_bufferFileOffset = 0;
};

/// Factory of type 1: param is a zero-terminated file name or null. The stream is owned by the
/// caller (ZellDelete); null when out of memory.
[[nodiscard]] StreamInterface* StreamCFileFactory(void* param);

}  // namespace zell
