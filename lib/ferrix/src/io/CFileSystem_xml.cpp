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

// Opens fileName with open, makes the product over the file and lets the product keep what it
// needs of it.
template <class Product, class File, class Open, class Make>
Product* overNamedFile(const char* fileName, Open open, Make make)
{
    File* file = open(fileName);
    if (file == nullptr)
    {
        return nullptr;
    }
    Product* product = make(file);
    file->drop();
    return product;
}

}  // namespace

IXMLReader* CFileSystem::createXMLReader(const char* fileName)
{
    return overNamedFile<IXMLReader, IReadFile>(
        fileName, [this](const char* name) { return createAndOpenFile(name); },
        [this](IReadFile* file) { return createXMLReader(file); });
}

IXMLReader* CFileSystem::createXMLReader(IReadFile* file)
{
    return file != nullptr ? createIXMLReader(file) : nullptr;
}

IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(const char* fileName)
{
    return overNamedFile<IXMLReaderUTF8, IReadFile>(
        fileName, [this](const char* name) { return createAndOpenFile(name); },
        [this](IReadFile* file) { return createXMLReaderUTF8(file); });
}

IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(IReadFile* file)
{
    return file != nullptr ? createIXMLReaderUTF8(file) : nullptr;
}

IXMLWriter* CFileSystem::createXMLWriter(const char* fileName)
{
    return overNamedFile<IXMLWriter, IWriteFile>(
        fileName, [this](const char* name) { return createAndWriteFile(name, false); },
        [this](IWriteFile* file) { return createXMLWriter(file); });
}

IXMLWriter* CFileSystem::createXMLWriter(IWriteFile* file)
{
    return file != nullptr ? io::createXMLWriter(file) : nullptr;
}

IAttributes* CFileSystem::createEmptyAttributes(video::IVideoDriver* driver)
{
    return new (memory::EMH_DEFAULT) CAttributes(driver);
}

}  // namespace ferrix::io
