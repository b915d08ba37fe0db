#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::io
{
class IWriteFile;
}

namespace ferrix::video
{

class CImage;

/// Writes a CPU image into a file of one format. Holds no state between calls; main thread only.
class IImageWriter : public IReferenceCounted
{
public:
    explicit IImageWriter(core::s32 initialReferenceCount = 1)
        : IReferenceCounted(initialReferenceCount)
    {
    }

    /// Whether the file name asks for this writer's format (see each writer's rule).
    virtual bool isAWriteableFileExtension(const char* fileName) const = 0;
    /// Writes image into file; quality is the JPEG quality (1 to 100, 0 means 75), ignored by the
    /// other writers. False (logged where the cause is known) when nothing or not all was written.
    [[nodiscard]] virtual bool writeImage(io::IWriteFile* file,
                                          const boost::intrusive_ptr<CImage>& image,
                                          unsigned quality = 0) const = 0;
};

/// JPEG files through libjpeg (RGB, baseline). Count 1; the caller drops.
[[nodiscard]] boost::intrusive_ptr<IImageWriter> createImageWriterJPG();
/// PNG files through libpng. Count 1; the caller drops.
[[nodiscard]] boost::intrusive_ptr<IImageWriter> createImageWriterPNG();
/// Uncompressed true-colour TGA with the TGA 2.0 footer. Count 1; the caller drops.
[[nodiscard]] boost::intrusive_ptr<IImageWriter> createImageWriterTGA();

}  // namespace ferrix::video
