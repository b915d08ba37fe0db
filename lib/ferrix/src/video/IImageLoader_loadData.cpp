#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IImageLoader.h"

namespace ferrix::video
{

// Streaming file data straight into a texture's storage is not available yet: loaders with the
// texture interface fail here, and callers fall back to their default texture.
bool IImageLoader::loadData(io::IReadFile* file, const IDataInfo& /*info*/,
                            const STextureDesc& /*fileDesc*/,
                            const boost::intrusive_ptr<ITexture>& /*texture*/)
{
    os::Printer::logf(ELL_ERROR, "loading %s: streaming texture data is not supported",
                      file != nullptr ? file->getFileName() : "");
    return false;
}

}  // namespace ferrix::video
