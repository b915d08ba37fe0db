#include "ferrix/collada/CResFactory.h"

#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/ITexture.h"

namespace ferrix::collada
{

boost::intrusive_ptr<video::ITexture> CResFactory::getTexture(CResFile* file,
                                                              const std::string& directory,
                                                              io::IReadFile* readFile,
                                                              video::CTextureManager* textures,
                                                              const SImage* image)
{
    if (file == nullptr || image == nullptr)
    {
        return nullptr;
    }
    const res::File& imageFile = file->getFile();
    const bool byId =
        CResFileManager::Inst != nullptr && CResFileManager::Inst->ImageIdsAsTextureNames != 0;
    return getTextureImpl(directory, readFile, textures, imageFile.getString(image->FileName),
                          byId ? imageFile.getString(image->Id) : nullptr);
}

boost::intrusive_ptr<video::ITexture> CResFactory::getTextureImpl(const std::string& directory,
                                                                  io::IReadFile* readFile,
                                                                  video::CTextureManager* textures,
                                                                  const char* fileName,
                                                                  const char* textureName)
{
    if (textures == nullptr || fileName == nullptr || fileName[0] == '\0')
    {
        return nullptr;
    }
    const std::string beside = directory + "/" + fileName;
    if (boost::intrusive_ptr<video::ITexture> texture =
            textures->getTexture(beside.c_str(), textureName))
    {
        return texture;
    }
    if (boost::intrusive_ptr<video::ITexture> texture = textures->getTexture(fileName, textureName))
    {
        return texture;
    }
    long size = 0;
    const void* buffer =
        readFile != nullptr ? readFile->getExternalBuffer(fileName, &size) : nullptr;
    if (buffer == nullptr || size <= 0)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<io::IReadFile> memory =
        io::createMemoryReadFile(const_cast<void*>(buffer), size, beside.c_str(), false);
    return textures->getTexture(memory.get(), textureName, false);
}

}  // namespace ferrix::collada
