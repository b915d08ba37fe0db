// The file system's XML readers, writers and attribute sets.
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IIrrXMLReader.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/io/IXMLWriter.h"
#include "ferrix/memory/allocHooks.h"
#include "io/CAttributes.h"

namespace ferrix::io
{
namespace
{

// Opens fileName with open and makes the product over the file, which keeps what it needs of it.
template <class Product, class Open, class Make>
boost::intrusive_ptr<Product> overNamedFile(const char* fileName, Open open, Make make)
{
    const auto file = open(fileName);
    if (file == nullptr)
    {
        return nullptr;
    }
    return make(file.get());
}

}  // namespace

boost::intrusive_ptr<IXMLReader> CFileSystem::createXMLReader(const char* fileName)
{
    return overNamedFile<IXMLReader>(
        fileName, [this](const char* name) { return createAndOpenFile(name); },
        [this](IReadFile* file) { return createXMLReader(file); });
}

boost::intrusive_ptr<IXMLReader> CFileSystem::createXMLReader(IReadFile* file)
{
    return file != nullptr ? createIXMLReader(file) : nullptr;
}

boost::intrusive_ptr<IXMLReaderUTF8> CFileSystem::createXMLReaderUTF8(const char* fileName)
{
    return overNamedFile<IXMLReaderUTF8>(
        fileName, [this](const char* name) { return createAndOpenFile(name); },
        [this](IReadFile* file) { return createXMLReaderUTF8(file); });
}

boost::intrusive_ptr<IXMLReaderUTF8> CFileSystem::createXMLReaderUTF8(IReadFile* file)
{
    return file != nullptr ? createIXMLReaderUTF8(file) : nullptr;
}

boost::intrusive_ptr<IXMLWriter> CFileSystem::createXMLWriter(const char* fileName)
{
    return overNamedFile<IXMLWriter>(
        fileName, [this](const char* name) { return createAndWriteFile(name, false); },
        [this](IWriteFile* file) { return createXMLWriter(file); });
}

boost::intrusive_ptr<IXMLWriter> CFileSystem::createXMLWriter(IWriteFile* file)
{
    return file != nullptr ? io::createXMLWriter(file) : nullptr;
}

boost::intrusive_ptr<IAttributes> CFileSystem::createEmptyAttributes(video::IVideoDriver* driver)
{
    return adopt<IAttributes>(new (memory::EMH_DEFAULT) CAttributes(driver));
}

}  // namespace ferrix::io
