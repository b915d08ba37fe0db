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
    explicit CIrrXMLFileReadCallBack(IReadFile* file) : m_file(file) {}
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
    boost::intrusive_ptr<IReadFile> m_file;
};

}  // namespace

boost::intrusive_ptr<IXMLReader> createIXMLReader(IFileReadCallBack* callback)
{
    if (callback == nullptr)
    {
        return nullptr;
    }
    return adopt<IXMLReader>(new (memory::EMH_DEFAULT)
                                 CXMLReaderImpl<wchar_t, IReferenceCounted>(callback));
}

boost::intrusive_ptr<IXMLReaderUTF8> createIXMLReaderUTF8(IFileReadCallBack* callback)
{
    if (callback == nullptr)
    {
        return nullptr;
    }
    return adopt<IXMLReaderUTF8>(new (memory::EMH_DEFAULT)
                                     CXMLReaderImpl<char, IReferenceCounted>(callback));
}

boost::intrusive_ptr<IXMLReader> createIXMLReader(IReadFile* file)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    CIrrXMLFileReadCallBack callback(file);
    return createIXMLReader(&callback);
}

boost::intrusive_ptr<IXMLReaderUTF8> createIXMLReaderUTF8(IReadFile* file)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    CIrrXMLFileReadCallBack callback(file);
    return createIXMLReaderUTF8(&callback);
}

}  // namespace ferrix::io
