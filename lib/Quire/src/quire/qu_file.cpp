#include "quire/qu_file.h"

#include "quire/fileHooks.h"
#include "quire/membuf.h"

namespace quire
{

qu_file::qu_file(void* data, read_func read, write_func write, seek_func seek,
                 seek_to_end_func seekToEnd, tell_func tell, get_eof_func getEof, close_func close)
{
    set_callbacks(data, read, write, seek, seekToEnd, tell, getEof, close);
}

qu_file::qu_file(const char* name, const char* mode) : m_error(true)
{
    void* record = fs_open_func(name, mode);
    if (record == nullptr)
    {
        return;
    }
    set_callbacks(record, fs_read_func, fs_write_func, fs_seek_func, fs_seek_to_end_func,
                  fs_tell_func, fs_get_eof_func, fs_close_func);
    m_error = false;
}

void qu_file::set_callbacks(void* data, read_func read, write_func write, seek_func seek,
                            seek_to_end_func seekToEnd, tell_func tell, get_eof_func getEof,
                            close_func close)
{
    m_data = data;
    m_read = read;
    m_write = write;
    m_seek = seek;
    m_seekToEnd = seekToEnd;
    m_tell = tell;
    m_getEof = getEof;
    m_close = close;
}

qu_file::~qu_file()
{
    close();
}

int qu_file::read(void* destination, int count)
{
    if (m_read == nullptr || count <= 0)
    {
        return 0;
    }
    return m_read(destination, count, m_data);
}

int qu_file::write(const void* source, int count)
{
    return m_write == nullptr ? 0 : m_write(source, count, m_data);
}

int qu_file::set_position(int position)
{
    return m_seek == nullptr ? -1 : m_seek(position, m_data);
}

int qu_file::go_to_end()
{
    return m_seekToEnd == nullptr ? -1 : m_seekToEnd(m_data);
}

int qu_file::get_position() const
{
    return m_tell == nullptr ? -1 : m_tell(m_data);
}

bool qu_file::get_eof()
{
    return m_getEof == nullptr || m_getEof(m_data);
}

int qu_file::close()
{
    const int result = m_close != nullptr ? m_close(m_data) : 0;
    set_callbacks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return result;
}

void qu_file::read_fully(membuf& buffer, int max)
{
    const int wanted = max < 0 || max > buffer.size() ? buffer.size() : max;
    unsigned char* to = buffer.data();
    int offset = 0;
    while (to != nullptr && offset < wanted && !get_eof() && !m_error)
    {
        const int got = read(to + offset, wanted - offset);
        if (got <= 0)
        {
            return;
        }
        offset += got;
    }
}

}  // namespace quire
