#include "bitmap_info_ogl.h"

#include "quire/image.h"
#include "quire/membuf.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace quire
{

namespace
{

using namespace ferrix::video;

// Driver features under which a writable bitmap can be updated in place with a uniform pitch.
constexpr ferrix::core::u32 IN_PLACE_UPDATE_FEATURES = 0x2000 | 0x4000;

boost::intrusive_ptr<CImage> make_image(IVideoDriver* driver, E_PIXEL_FORMAT format, int width,
                                        int height)
{
    return driver->getTextureManager()->createImage(format, {width, height});
}

// An A8R8G8B8 image (bytes alpha, red, green, blue) of image's red, green, blue and, with four
// bytes per pixel, alpha bytes; opaque with three.
boost::intrusive_ptr<CImage> copy_to_argb(IVideoDriver* driver, const image_base& image,
                                          int bytesPerPixel)
{
    const boost::intrusive_ptr<CImage> copy =
        make_image(driver, EPF_A8R8G8B8, image.m_width, image.m_height);
    for (int y = 0; y < image.m_height; ++y)
    {
        const std::uint8_t* from = image.m_data + y * image.m_pitch;
        std::uint8_t* to = copy->getData() + y * copy->getPitch();
        for (int x = 0; x < image.m_width; ++x, from += bytesPerPixel, to += 4)
        {
            to[0] = bytesPerPixel == 4 ? from[3] : 255;
            to[1] = from[0];
            to[2] = from[1];
            to[3] = from[2];
        }
    }
    return copy;
}

// Switches the driver's texture option off and the manager's uniform-pitch hint to writable,
// keeps the client copy of a writable texture while it is made, and puts all back.
class upload_scope
{
public:
    upload_scope(IVideoDriver* driver, bool writable)
        : m_driver(driver),
          m_option((driver->getOptions() & EDO_TEXTURE_OPTION) != 0),
          m_hint(driver->getTextureManager(), CTextureManager::EF_UNIFORM_PITCH_HINT, writable),
          m_keep(driver->getTextureManager(), CTextureManager::EF_KEEP_IMAGE_DATA,
                 writable || (driver->getTextureManager()->getFlags() &
                              CTextureManager::EF_KEEP_IMAGE_DATA) != 0)
    {
        m_driver->setOption(EDO_TEXTURE_OPTION, false);
    }
    ~upload_scope() { m_driver->setOption(EDO_TEXTURE_OPTION, m_option); }
    upload_scope(const upload_scope&) = delete;
    upload_scope& operator=(const upload_scope&) = delete;

private:
    IVideoDriver* m_driver;
    bool m_option;
    SScopedTextureManagerFlag m_hint;
    /// A writable bitmap (a glyph atlas) keeps its client copy, which later writes go to.
    SScopedTextureManagerFlag m_keep;
};

}  // namespace

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver) : m_driver(driver) {}

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, int width, int height, const membuf& data,
                                 std::uint32_t serial)
    : m_native_data(new membuf),
      m_width(width),
      m_height(height),
      m_serial(serial),
      m_driver(driver)
{
    // Exactly the image's bytes, not a whole step more.
    if (m_native_data->reserve(data.size()) && m_native_data->resize(data.size()) &&
        data.size() > 0)
    {
        std::memcpy(m_native_data->data(), data.data(), static_cast<size_t>(data.size()));
    }
}

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, ITexture* texture) : m_driver(driver)
{
    set_texture(texture);
}

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, const image_rgba& image,
                                 std::uint32_t serial)
    : m_image(copy_to_argb(driver, image, 4)),
      m_width(image.m_width),
      m_height(image.m_height),
      m_serial(serial),
      m_driver(driver)
{
}

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, const image_rgb& image, std::uint32_t serial)
    : m_image(copy_to_argb(driver, image, 3)),
      m_width(image.m_width),
      m_height(image.m_height),
      m_serial(serial),
      m_driver(driver)
{
}

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, int width, int height,
                                 const unsigned char* alpha, std::uint32_t serial)
    : m_width(width), m_height(height), m_serial(serial), m_driver(driver)
{
    assert(width > 0 && height > 0);
    if (width <= 0 || height <= 0)
    {
        m_width = 0;
        m_height = 0;
        return;
    }
    m_image = make_image(driver, EPF_A8, width, height);
    for (int y = 0; alpha != nullptr && y < height; ++y)
    {
        std::memcpy(m_image->getData() + y * m_image->getPitch(), alpha + y * width,
                    static_cast<size_t>(width));
    }
}

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, int width, int height)
    : m_owns_texture(true), m_width(width), m_height(height), m_driver(driver)
{
    m_texture = driver->getTextureManager()->addTexture({width, height}, "quire_target",
                                                        EPF_R8G8B8A8, false);
    if (m_texture)
    {
        m_render_target = driver->createRenderTarget(m_texture, 0);
    }
}

bitmap_info_ogl::~bitmap_info_ogl()
{
    release();
}

void bitmap_info_ogl::layout()
{
    if (m_texture || m_damaged)
    {
        return;
    }
    if (!m_image && !m_native_data)
    {
        assert(!"layout of a bitmap with neither pixels nor an encoded image");
        return;
    }
    // Named by serial, not by address: an address cut to 32 bits can repeat, and a cached
    // texture of the same name would then be shown for the wrong bitmap.
    char name[40];
    std::snprintf(name, sizeof(name), "bitmap_info_ogl_%u", static_cast<unsigned>(m_serial));
    CTextureManager* textures = m_driver->getTextureManager();
    const upload_scope upload(m_driver.get(), m_writable);
    if (!m_image)
    {
        const boost::intrusive_ptr<ferrix::io::IReadFile> file = ferrix::io::createMemoryReadFile(
            m_native_data->data(), m_native_data->size(), name, false);
        m_texture = textures->getTexture(file.get(), name, false);
        m_native_data.reset();
        // The texture manager has said why; the bitmap stays empty and is not tried again.
        m_damaged = !m_texture;
    }
    else
    {
        const bool inPlace =
            m_writable &&
            (m_driver->getFeatures() & IN_PLACE_UPDATE_FEATURES) == IN_PLACE_UPDATE_FEATURES &&
            !pixel_format::isCompressed(m_image->getColorFormat()) &&
            m_image->getMipLevelCount() == 0;
        m_texture = textures->addTexture(name, m_image, false,
                                         inPlace ? ETL_LINEAR_UNIFORM_PITCH : ETL_LINEAR);
        m_image = nullptr;
    }
    m_owns_texture = true;
    apply_filters();
}

void bitmap_info_ogl::unlayout()
{
    release();
}

void bitmap_info_ogl::set_writable(bool writable)
{
    m_writable = writable;
}

std::uint8_t* bitmap_info_ogl::lock()
{
    layout();
    return m_texture ? static_cast<std::uint8_t*>(m_texture->lock()) : nullptr;
}

void bitmap_info_ogl::unlock()
{
    if (m_texture)
    {
        m_texture->unlock();
    }
}

void bitmap_info_ogl::set_texture(ITexture* texture)
{
    release();
    m_texture = texture;
    m_owns_texture = false;
    m_width = texture != nullptr ? texture->getWidth() : 0;
    m_height = texture != nullptr ? texture->getHeight() : 0;
}

void bitmap_info_ogl::set_min_filter(filter_mode mode)
{
    m_min_filter = mode;
    apply_filters();
}

void bitmap_info_ogl::set_mag_filter(filter_mode mode)
{
    m_mag_filter = mode;
    apply_filters();
}

bool bitmap_info_ogl::is_layout() const
{
    return m_texture != nullptr;
}

int bitmap_info_ogl::get_internal_width() const
{
    return m_texture ? m_texture->getWidth() : m_image ? m_image->getDimension().width : m_width;
}

int bitmap_info_ogl::get_internal_height() const
{
    return m_texture ? m_texture->getHeight() : m_image ? m_image->getDimension().height : m_height;
}

void bitmap_info_ogl::release()
{
    if (m_texture && m_owns_texture)
    {
        // False while someone else still draws with it: the manager then keeps it.
        static_cast<void>(m_driver->getTextureManager()->removeTexture(m_texture));
    }
    m_texture = nullptr;
    m_owns_texture = false;
    m_render_target = nullptr;
    m_native_data.reset();
}

ITexture* bitmap_info_ogl::get_texture() const
{
    return m_texture.get();
}

IRenderTarget* bitmap_info_ogl::get_render_target() const
{
    return m_render_target.get();
}

void bitmap_info_ogl::apply_filters()
{
    if (m_texture)
    {
        m_texture->setMinFilter(static_cast<E_TEXTURE_FILTER_TYPE>(m_min_filter));
        m_texture->setMagFilter(static_cast<E_TEXTURE_FILTER_TYPE>(m_mag_filter));
    }
}

}  // namespace quire
