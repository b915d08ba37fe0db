#include "CXMLReaderImpl.h"
#include "ferrix/io/IReadFile.h"

namespace ferrix::io
{

namespace
{

/// Text source over a read file; holds one reference to the file while it lives.
class CIrrXMLFileReadCallBack : public IFileReadCallBack
{
public:
    explicit CIrrXMLFileReadCallBack(IReadFile* file) : m_file(file) { m_file->grab(); }
    ~CIrrXMLFileReadCallBack() override { m_file->drop(); }
    CIrrXMLFileReadCallBack(const CIrrXMLFileReadCallBack&) = delete;
    CIrrXMLFileReadCallBack& operator=(const CIrrXMLFileReadCallBack&) = delete;

    int read(void* buffer, int sizeToRead) override
    {
        if (sizeToRead < 0)
        {
            return 0;
        }
        return m_file->read(buffer, static_cast<core::u32>(sizeToRead));
    }
    int getSize() override
    {
        const long size = m_file->getSize();
        return size > 0x7fffffffL ? -1 : static_cast<int>(size);
    }

private:
    IReadFile* m_file;
};

}  // namespace

IXMLReader* createIXMLReader(IFileReadCallBack* callback)
{
    if (callback == nullptr)
    {
        return nullptr;
    }
    return new (memory::EMH_DEFAULT) CXMLReaderImpl<wchar_t, IReferenceCounted>(callback);
}

IXMLReaderUTF8* createIXMLReaderUTF8(IFileReadCallBack* callback)
{
    if (callback == nullptr)
    {
        return nullptr;
    }
    return new (memory::EMH_DEFAULT) CXMLReaderImpl<char, IReferenceCounted>(callback);
}

IXMLReader* createIXMLReader(IReadFile* file)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    CIrrXMLFileReadCallBack callback(file);
    return createIXMLReader(&callback);
}

IXMLReaderUTF8* createIXMLReaderUTF8(IReadFile* file)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    CIrrXMLFileReadCallBack callback(file);
    return createIXMLReaderUTF8(&callback);
}

}  // namespace ferrix::io
