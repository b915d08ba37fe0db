#pragma once

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace ferrix::io
{
class IReadFile;
}  // namespace ferrix::io

namespace ferrix::video
{
class CTextureManager;
class ITexture;
}  // namespace ferrix::video

namespace ferrix::collada
{

class CResFile;
struct SImage;

/// The overridable lookup that turns an image record of a scene file into a texture. Stateless;
/// main thread only.
class CResFactory
{
public:
    virtual ~CResFactory() = default;

    /// The texture of image (a record of file) found beside the file in directory, by its bare
    /// file name, or in readFile's external buffer; null when none is found. Named after the
    /// image's id when the manager asks for image ids as names.
    virtual boost::intrusive_ptr<video::ITexture> getTexture(CResFile* file,
                                                             const std::string& directory,
                                                             io::IReadFile* readFile,
                                                             video::CTextureManager* textures,
                                                             const SImage* image);
    /// The same for a file name and texture name (may be null).
    static boost::intrusive_ptr<video::ITexture> getTextureImpl(const std::string& directory,
                                                                io::IReadFile* readFile,
                                                                video::CTextureManager* textures,
                                                                const char* fileName,
                                                                const char* textureName);
};

}  // namespace ferrix::collada
