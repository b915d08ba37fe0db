// The avatar chooser. Pictures come from files (the photo library's stand-in), so reading them
// checks the PNG header through libpng and refuses sizes above MAX_SIDE_PX before any pixel
// memory is allocated. libpng reports errors by longjmp; every libpng call sits in a function
// whose only automatic objects are plain values, so nothing is skipped when it jumps.
#include "Tavlink/ChooseAvatarViewController.h"

#include "Tavlink/TavlinkTexts.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

namespace
{

constexpr png_uint_32 MAX_SIDE_PX = 4096;
constexpr int CHANNELS = 4;

struct PngWriteTarget
{
    std::vector<std::uint8_t>* bytes;
};

void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* target = static_cast<PngWriteTarget*>(png_get_io_ptr(png));
    target->bytes->insert(target->bytes->end(), data, data + length);
}

void NoFlush(png_structp) {}

/// Encodes rows (height pointers to width RGBA pixels) into out; false on a libpng error.
bool EncodeRows(png_bytep* rows, int width, int height, std::vector<std::uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngWriteTarget target{&out};
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &target, AppendPng, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

/// Reads file's header into width and height; false on a libpng error or not a PNG.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32& width,
                png_uint_32& height)
{
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Every colour type and depth becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(width) * CHANNELS;
}

bool ReadPixels(png_structp png, png_infop info, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

}  // namespace

bool ChooseAvatarViewController::LoadPng(const std::string& path, TavlinkImage& out)
{
    const PictureFile file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr)
    {
        std::fprintf(stderr, "avatar: %s cannot be opened\n", path.c_str());
        return false;
    }
    return ReadPng(file.get(), path, out);
}

bool ChooseAvatarViewController::ReadPng(std::FILE* file, const std::string& label,
                                         TavlinkImage& out)
{
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof(signature), file) != sizeof(signature) ||
        png_sig_cmp(signature, 0, sizeof(signature)) != 0)
    {
        std::fprintf(stderr, "avatar: %s: signature is not PNG\n", label.c_str());
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool read = false;
    const char* field = "header";
    if (info != nullptr)
    {
        png_set_sig_bytes(png, sizeof(signature));
        png_set_user_limits(png, MAX_SIDE_PX, MAX_SIDE_PX);
        if (ReadHeader(png, info, file, width, height) && width > 0 && height > 0 &&
            width <= MAX_SIDE_PX && height <= MAX_SIDE_PX)
        {
            field = "pixels";
            TavlinkImage image;
            image.width = static_cast<int>(width);
            image.height = static_cast<int>(height);
            image.rgba.resize(static_cast<std::size_t>(width) * height * CHANNELS);
            std::vector<png_bytep> rows(height);
            for (png_uint_32 y = 0; y < height; ++y)
            {
                rows[y] = image.rgba.data() + static_cast<std::size_t>(y) * width * CHANNELS;
            }
            read = ReadPixels(png, info, rows.data());
            if (read)
            {
                out = std::move(image);
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read)
    {
        std::fprintf(stderr, "avatar: %s: PNG %s refused\n", label.c_str(), field);
    }
    return read;
}

TavlinkImage ChooseAvatarViewController::ResizeImage(const TavlinkImage& image, int width,
                                                     int height)
{
    TavlinkImage scaled;
    if (width < 1 || height < 1 || image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * CHANNELS)
    {
        return scaled;
    }
    scaled.width = width;
    scaled.height = height;
    scaled.rgba.resize(static_cast<std::size_t>(width) * height * CHANNELS);
    // Each target pixel samples the source at its centre, mapped back; rows stay in order, so
    // the result is upright.
    const double stepX = static_cast<double>(image.width) / width;
    const double stepY = static_cast<double>(image.height) / height;
    for (int y = 0; y < height; ++y)
    {
        const double sourceY = std::clamp((y + 0.5) * stepY - 0.5, 0.0, image.height - 1.0);
        const int y0 = static_cast<int>(sourceY);
        const int y1 = std::min(y0 + 1, image.height - 1);
        const double fy = sourceY - y0;
        for (int x = 0; x < width; ++x)
        {
            const double sourceX = std::clamp((x + 0.5) * stepX - 0.5, 0.0, image.width - 1.0);
            const int x0 = static_cast<int>(sourceX);
            const int x1 = std::min(x0 + 1, image.width - 1);
            const double fx = sourceX - x0;
            for (int c = 0; c < CHANNELS; ++c)
            {
                const auto at = [&](int px, int py)
                {
                    return static_cast<double>(
                        image.rgba[(static_cast<std::size_t>(py) * image.width + px) * CHANNELS +
                                   c]);
                };
                const double top = at(x0, y0) * (1.0 - fx) + at(x1, y0) * fx;
                const double bottom = at(x0, y1) * (1.0 - fx) + at(x1, y1) * fx;
                scaled.rgba[(static_cast<std::size_t>(y) * width + x) * CHANNELS + c] =
                    static_cast<std::uint8_t>(std::lround(top * (1.0 - fy) + bottom * fy));
            }
        }
    }
    return scaled;
}

std::vector<std::uint8_t> ChooseAvatarViewController::UIImageToPNGBuffer(const TavlinkImage& image)
{
    std::vector<std::uint8_t> png;
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * CHANNELS)
    {
        std::fprintf(stderr, "avatar: no picture to encode\n");
        return png;
    }
    std::vector<std::uint8_t> pixels = image.rgba;
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
    {
        rows[static_cast<std::size_t>(y)] =
            pixels.data() + static_cast<std::size_t>(y) * image.width * CHANNELS;
    }
    if (!EncodeRows(rows.data(), image.width, image.height, png))
    {
        std::fprintf(stderr, "avatar: the picture cannot be encoded as PNG\n");
        png.clear();
    }
    return png;
}

bool ChooseAvatarViewController::startPhotoLibraryPiker(bool hasParent, bool doPhoto, int language)
{
    if (m_library.folder().empty() || !hasParent)
    {
        return false;
    }
    if (doPhoto && !m_setup.hasCamera)
    {
        if (m_setup.alert)
        {
            m_setup.alert(TavlinkText(TXT_NO_CAMERA, language),
                          TavlinkText(TXT_TAVLINK_OK, language));
        }
        return false;
    }
    m_pictures = m_library.List();
    if (m_pictures.empty())
    {
        std::fprintf(stderr, "avatar: no picture in %s\n", m_library.folder().c_str());
        return false;
    }
    m_pickerOpen = true;
    return true;
}

void ChooseAvatarViewController::choosePicture(std::size_t index)
{
    if (!m_pickerOpen)
    {
        return;
    }
    m_pickerOpen = false;
    if (index >= m_pictures.size())
    {
        std::fprintf(stderr, "avatar: no picture %zu of %zu\n", index, m_pictures.size());
        return;
    }
    const std::string& name = m_pictures[index];
    const PictureFile file = m_library.Open(name);
    TavlinkImage picture;
    if (file == nullptr || !ReadPng(file.get(), m_library.folder() + "/" + name, picture))
    {
        return;
    }
    m_myImage = ResizeImage(picture, AVATAR_SIZE_PX, AVATAR_SIZE_PX);
    std::fprintf(stderr, "avatar: %s chosen, %d x %d\n", name.c_str(), m_myImage.width,
                 m_myImage.height);
    if (m_setup.upload)
    {
        m_setup.upload(UIImageToPNGBuffer(m_myImage));
    }
}
