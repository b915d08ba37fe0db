#include "Core/Verizude/IrrFactory.h"

#include "Core/Verizude/FileSystemIPhone.h"

#include "ferrix/memory/allocHooks.h"

IrrFactory IrrFactory::s_factory;

boost::intrusive_ptr<ferrix::io::CFileSystem> IrrFactory::createFileSystem()
{
    return boost::intrusive_ptr<ferrix::io::CFileSystem>(new (ferrix::memory::EMH_DEFAULT)
                                                             FileSystemIPhone());
}
