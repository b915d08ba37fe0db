#include "readOnDemand.h"

#include "ferrix/IDevice.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/SMesh.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"

namespace ferrix::collada
{

boost::intrusive_ptr<io::IReadFile> reopenSceneFile(const char* name)
{
    CResFileManager* manager = CResFileManager::Inst;
    IDevice* device = manager != nullptr ? manager->getDevice() : nullptr;
    io::CFileSystem* fileSystem = device != nullptr ? device->getFileSystem() : nullptr;
    return fileSystem != nullptr ? fileSystem->createAndOpenFile(name) : io::createReadFile(name);
}

bool readFileRange(io::IReadFile& file, core::s64 offset, core::u32 size, void* out)
{
    return offset >= 0 && offset + size <= file.getSize() && file.seek(offset) &&
           file.read(out, size) == static_cast<core::s32>(size);
}

bool pinOnDemand(SOnDemandData& holder, io::IReadFile* file, const char* name)
{
    if (holder.Data == nullptr)
    {
        const core::u32 offset = holder.Reserved[0];
        const core::u32 size = holder.Reserved[1];
        void* data = FerrixAlloc((static_cast<std::size_t>(size) + 3) & ~std::size_t{3},
                                 memory::EMH_DEFAULT);
        if (file == nullptr || data == nullptr || !readFileRange(*file, offset, size, data))
        {
            FerrixFree(data);
            os::Printer::log("an on-demand mesh block cannot be read", name, ELL_ERROR);
            return false;
        }
        holder.Data = data;
    }
    grabOnDemand(&holder);
    return true;
}

}  // namespace ferrix::collada
