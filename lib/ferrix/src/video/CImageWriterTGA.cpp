#include "ferrix/io/IWriteFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/pixelFormatConversion.h"
#include "video/SExcessProcessBuffer.h"
#include "video/imageFileReading.h"

#include "base/LittleEndian.h"

#include <cstring>

namespace ferrix::video
{

namespace
{

constexpr core::u32 HEADER_BYTES = 18;
constexpr char FOOTER_SIGNATURE[] = "TRUEVISION-XFILE.";

/// Uncompressed true-colour TGA, top row first, with the TGA 2.0 footer.
class CImageWriterTGA : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const char* fileName) const override
    {
        return detail::nameContains(fileName, ".tga", ".TGA");
    }

    bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image,
                    unsigned quality) const override;
};

bool CImageWriterTGA::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image,
                                 unsigned /*quality*/) const
{
    if (file == nullptr || !image || image->getData() == nullptr)
    {
        return false;
    }
    const core::s32 width = image->getDimension().width;
    const core::s32 height = image->getDimension().height;
    const E_PIXEL_FORMAT sourceFormat = image->getColorFormat();
    if (width > 0xffff || height > 0xffff || pixel_format::isCompressed(sourceFormat))
    {
        // The header holds 16-bit sizes; compressed pixels have no row form to write.
        os::Printer::log("TGA writer: image not representable", file->getFileName(), ELL_ERROR);
        return false;
    }

    core::u8 header[HEADER_BYTES] = {};
    header[2] = 2;
    WriteU16Le(header + 12, static_cast<core::u16>(width));
    WriteU16Le(header + 14, static_cast<core::u16>(height));
    E_PIXEL_FORMAT rowFormat = EPF_B8G8R8A8;
    switch (pixel_format::getBitsPerPixel(sourceFormat))
    {
        case 16:
            header[16] = 16;
            header[17] = 0x21;
            rowFormat = EPF_A1R5G5B5;
            break;
        case 24:
            header[16] = 24;
            header[17] = 0x20;
            rowFormat = EPF_B8G8R8;
            break;
        default:
            header[16] = 32;
            header[17] = 0x20;
            break;
    }
    if (file->write(header, HEADER_BYTES) != static_cast<core::s32>(HEADER_BYTES))
    {
        return false;
    }

    const core::u32 rowBytes = pixel_format::computePitch(rowFormat, static_cast<core::u32>(width));
    const detail::SExcessProcessBuffer row(rowBytes);
    if (row.get() == nullptr)
    {
        return false;
    }
    bool rowsWritten = true;
    for (core::s32 y = 0; y < height; ++y)
    {
        const core::u8* source = image->getData() + static_cast<core::u64>(y) * image->getPitch();
        if (!pixel_format::convert(sourceFormat, source, image->getPitch(), rowFormat, row.get(),
                                   rowBytes, static_cast<core::u32>(width), 1, false) ||
            file->write(row.get(), rowBytes) != static_cast<core::s32>(rowBytes))
        {
            rowsWritten = false;
            break;
        }
    }

    // Extension and developer-area offsets 0, then the signature and its zero byte.
    core::u8 footer[26] = {};
    std::memcpy(footer + 8, FOOTER_SIGNATURE, sizeof(FOOTER_SIGNATURE));
    const bool footerWritten = file->write(footer, sizeof(footer)) == sizeof(footer);
    return footerWritten && rowsWritten;
}

}  // namespace

boost::intrusive_ptr<IImageWriter> createImageWriterTGA()
{
    return adopt<IImageWriter>(new (memory::EMH_DEFAULT) CImageWriterTGA());
}

}  // namespace ferrix::video
