#pragma once

namespace quire
{

class membuf;

/// A file made of callbacks over an opaque record: the game's files, a read-ahead buffer over
/// another file, or an inflater over a zlib stream. Main thread only.
class qu_file
{
public:
    using read_func = int (*)(void* destination, int count, void* data);
    using write_func = int (*)(const void* source, int count, void* data);
    using seek_func = int (*)(int position, void* data);
    using seek_to_end_func = int (*)(void* data);
    using tell_func = int (*)(const void* data);
    using get_eof_func = bool (*)(void* data);
    using close_func = int (*)(void* data);

    /// A file over data with these callbacks; close may be null.
    qu_file(void* data, read_func read, write_func write, seek_func seek,
            seek_to_end_func seekToEnd, tell_func tell, get_eof_func getEof, close_func close);
    /// Opens name through the game's file callbacks; get_error tells whether that failed.
    qu_file(const char* name, const char* mode);
    qu_file(const qu_file&) = delete;
    qu_file& operator=(const qu_file&) = delete;
    ~qu_file();

    /// Whether opening failed; such a file reads nothing.
    bool get_error() const { return m_error; }

    /// Bytes read into destination (0 on a closed or failed file).
    int read(void* destination, int count);
    int write(const void* source, int count);
    /// The callback's result: 0 or the new position on success, depending on the file.
    int set_position(int position);
    int go_to_end();
    /// Current position, -1 when closed.
    int get_position() const;
    bool get_eof();
    /// Closes the record; later calls read nothing. Returns the close callback's code.
    int close();

    /// Fills buffer (already sized by the caller) with up to max bytes, max = -1 meaning the
    /// buffer's size; stops at the end, on error, or when a read gives nothing.
    void read_fully(membuf& buffer, int max = -1);

private:
    void set_callbacks(void* data, read_func read, write_func write, seek_func seek,
                       seek_to_end_func seekToEnd, tell_func tell, get_eof_func getEof,
                       close_func close);

    void* m_data = nullptr;
    read_func m_read = nullptr;
    write_func m_write = nullptr;
    seek_func m_seek = nullptr;
    seek_to_end_func m_seekToEnd = nullptr;
    tell_func m_tell = nullptr;
    get_eof_func m_getEof = nullptr;
    close_func m_close = nullptr;
    bool m_error = false;
};

/// A new file reading file through a 4096-byte read-ahead buffer; owned by the caller. Closing
/// it frees only the buffer; file stays open and owned by the caller.
qu_file* get_buffered_file(qu_file* file);

namespace zlib_adapter
{

/// A new file delivering the inflated bytes of the zlib stream starting at file's position;
/// owned by the caller. Corrupt data is logged and ends the bytes delivered. Closing it puts
/// file right after the compressed data (close returns 5 after a zlib error).
qu_file* make_inflater(qu_file* file);

}  // namespace zlib_adapter

}  // namespace quire
