#include "QuireTestPaths.h"
#include "quire/bitmap_character.h"
#include "quire/movie_def_impl.h"
#include "quire/texture_loader.h"
#include "support/MovieWriter.h"
#include "support/QuireTestSupport.h"
#include "support/RecordingRenderHandler.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/ITexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

quire::smart_ptr<quire::movie_def_impl> LoadMovie(const char* fileName)
{
    quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/" + fileName))
                    .release());
    return movie;
}

quire::smart_ptr<quire::movie_def_impl> LoadBitmapsMovie()
{
    return LoadMovie("bitmaps_movie.swf");
}

quire_test::RecordedBitmap* BitmapOf(quire::movie_def_impl& movie, int id)
{
    quire::bitmap_character_def* character = movie.get_bitmap_character(id);
    return character == nullptr
               ? nullptr
               : static_cast<quire_test::RecordedBitmap*>(character->get_bitmap_info());
}

TEST(BitmapLoadersTest, DecodesWhatTheRendererReceives)
{
    quire_test::RecordingRenderHandler renderer;
    quire_test::LogCapture log;
    quire::smart_ptr<quire::movie_def_impl> movie = LoadBitmapsMovie();
    EXPECT_EQ(movie->get_loaded_bytes(), movie->get_file_bytes());
    struct Case
    {
        int id;
        const char* kind;
        int width;
        int height;
        Bytes bytes;
    } cases[] = {
        // Premultiplied A=128, R=64, G=0, B=128 comes back as 127, 0, 255; alpha 0 gives black.
        {1, "rgba", 2, 1, {127, 0, 255, 128, 0, 0, 0, 0}},
        // Colours above their alpha clamp to 255.
        {10, "rgba", 1, 1, {255, 25, 255, 100}},
        // Rows of 3 pixels padded to 12 bytes; index 5 lies beyond the table.
        {2, "rgb", 3, 2, {1, 2, 3, 4, 5, 6, 0, 0, 0}},
        {3, "rgb", 1, 1, {7, 8, 9}},
        {4, "native", 16, 8, {0x89, 0x50, 0x4E, 0x47}},
        {5, "native", 2, 2, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99}},
        // Refused or without data: the one-texel empty bitmap.
        {6, "alpha", 2, 2, {255, 0, 0, 0}},
        {7, "alpha", 2, 2, {255, 0, 0, 0}},
        {8, "alpha", 2, 2, {255, 0, 0, 0}},
        {9, "alpha", 2, 2, {255, 0, 0, 0}},
        // Damaged compressed pixels: empty as well.
        {11, "alpha", 2, 2, {255, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        quire_test::RecordedBitmap* bitmap = BitmapOf(*movie, c.id);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->m_kind, c.kind);
        EXPECT_EQ(bitmap->m_width, c.width);
        EXPECT_EQ(bitmap->m_height, c.height);
        EXPECT_EQ(Bytes(bitmap->m_bytes.begin(),
                        bitmap->m_bytes.begin() + static_cast<long>(c.bytes.size())),
                  c.bytes);
    }
    EXPECT_EQ(BitmapOf(*movie, 2)->m_bytes[12 + 6], 4);  // second row, third pixel: index 1 -> 4
    EXPECT_EQ(movie->get_bitmap_info_count(), 11);
    EXPECT_EQ(movie->get_bitmap_info(0), BitmapOf(*movie, 1));

    // Bounds follow the bitmap's size in twips, edges included.
    auto* character =
        quire::cast_to<quire::bitmap_character>(movie->get_exported_resource("BITMAP_ONE"));
    ASSERT_NE(character, nullptr);
    quire::rect bounds;
    character->get_bound(&bounds);
    EXPECT_EQ(bounds.m_x_max, 40);
    EXPECT_EQ(bounds.m_y_max, 20);
    EXPECT_TRUE(character->point_test_local(40, 20));
    EXPECT_FALSE(character->point_test_local(41, 20));
    EXPECT_TRUE(character->is(quire::CLASS_CHARACTER_DEF));
    EXPECT_FALSE(character->is(quire::CLASS_SPRITE_INSTANCE));

    const std::vector<std::string>& errors = log.Errors();
    auto logged = [&errors](const char* text)
    {
        return std::any_of(errors.begin(), errors.end(),
                           [text](const std::string& line)
                           { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("colour index 5 beyond its 2 entries"));
    EXPECT_TRUE(logged("image 6 (1 x 1) of 1000000 bytes does not fit"));
    EXPECT_TRUE(logged("bitmap 8 (format 5, 60000 x 60000) refused"));
    EXPECT_TRUE(logged("image 9 (1 x 1) of 2147483632 bytes does not fit"));
    EXPECT_TRUE(logged(
        "inflate_wrapper() inflate() returned -3 (bitmap 11: 0 of its 4 bytes); left empty"));
}

TEST(BitmapLoadersTest, CompressedDataCutShortStaysInsideItsTag)
{
    quire_test::RecordingRenderHandler renderer;
    quire_test::LogCapture log;
    // Stored (uncompressed) zlib data of a 2 x 2 bitmap cut after its first pixel, then tags
    // with bytes enough to finish the bitmap if the inflater read on into them.
    const std::vector<std::uint8_t> bytes = quire_test::WriteMovie("cut_bitmap", R"({"tags": [
        {"tag": "DefineBitsLossless2", "id": 1, "width": 2, "height": 2, "format": 5,
         "fill": [10, 20, 30, 255], "level": 0, "cut": 11},
        {"tag": "SetBackgroundColor", "color": [1, 2, 3]},
        {"tag": "FrameLabel", "name": "after_the_bitmap"},
        {"tag": "ShowFrame"}, {"tag": "End"}]})");
    ASSERT_FALSE(bytes.empty());
    quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->read(quire_test::MakeMemoryFile(bytes).release());
    EXPECT_EQ(movie->get_load_status(), quire::movie_def_impl::load_status::COMPLETE);
    ASSERT_NE(BitmapOf(*movie, 1), nullptr);
    EXPECT_EQ(BitmapOf(*movie, 1)->m_kind, "alpha");  // the empty bitmap
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"quire: bitmap 1 holds 4 of its 16 bytes; left empty\n"});
    int frame = -1;
    EXPECT_TRUE(movie->get_labeled_frame(quire::qu_stringi("after_the_bitmap"), &frame));
    EXPECT_EQ(movie->get_playlist(0).size(), 1);
}

TEST(BitmapLoadersTest, SizeCapsHoldAtTheLargestTexture)
{
    quire_test::RecordingRenderHandler renderer;
    quire_test::LogCapture log;
    // Up to the largest texture side a bitmap decodes; one pixel more on a side and it is
    // refused before anything is allocated.
    const std::vector<std::uint8_t> bytes = quire_test::WriteMovie("largest_bitmaps", R"({"tags": [
        {"tag": "DefineBitsLossless2", "id": 1, "width": 4096, "height": 4096, "format": 5,
         "fill": [10, 20, 30, 255]},
        {"tag": "DefineBitsLossless2", "id": 2, "width": 4096, "height": 4097, "format": 5,
         "fill": [10, 20, 30, 255]},
        {"tag": "ShowFrame"}, {"tag": "End"}]})");
    ASSERT_FALSE(bytes.empty());
    quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->read(quire_test::MakeMemoryFile(bytes).release());
    quire_test::RecordedBitmap* largest = BitmapOf(*movie, 1);
    ASSERT_NE(largest, nullptr);
    ASSERT_EQ(largest->m_kind, "rgba");
    EXPECT_EQ(largest->m_width, 4096);
    ASSERT_EQ(largest->m_bytes.size(), 4096u * 4096u * 4u);
    EXPECT_EQ(Bytes(largest->m_bytes.end() - 4, largest->m_bytes.end()), (Bytes{10, 20, 30, 255}));
    EXPECT_EQ(BitmapOf(*movie, 2)->m_kind, "alpha");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("bitmap 2 (format 5, 4096 x 4097) refused"), std::string::npos);
}

TEST(BitmapLoadersTest, WithoutARendererBitmapsArePlaceholders)
{
    quire_test::LogCapture log;
    quire::smart_ptr<quire::movie_def_impl> movie = LoadBitmapsMovie();
    ASSERT_EQ(movie->get_bitmap_info_count(), 11);
    for (int i = 0; i < movie->get_bitmap_info_count(); ++i)
    {
        EXPECT_EQ(movie->get_bitmap_info(i)->get_width(), 0);
    }
}

TEST(BitmapLoadersTest, NativeImagesDecodeThroughTheEngineTextureManager)
{
    quire_test::RecordingRenderHandler renderer;
    quire::smart_ptr<quire::movie_def_impl> movie = LoadMovie("native_images_movie.swf");
    const Bytes png =
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/sample_tile.png");
    ASSERT_FALSE(png.empty());
    ferrix::video::CTextureManager textures(nullptr);
    for (int id : {1, 2})
    {
        SCOPED_TRACE(id);
        quire_test::RecordedBitmap* bitmap = BitmapOf(*movie, id);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->m_kind, "native");
        EXPECT_EQ(bitmap->m_width, 16);
        EXPECT_EQ(bitmap->m_height, 16);
        EXPECT_EQ(bitmap->m_bytes, png);
        const auto file = ferrix::io::createMemoryReadFile(
            bitmap->m_bytes.data(), static_cast<long>(bitmap->m_bytes.size()), "tile.png", false);
        const auto image = textures.createImageFromFile(file.get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getDimension().width, 16);
        // Red, green, blue and white quadrants.
        const ferrix::video::SColor corners[] = {image->getPixel(0, 0), image->getPixel(15, 0),
                                                 image->getPixel(0, 15), image->getPixel(15, 15)};
        const unsigned expected[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(corners[i].getRed(), expected[i][0]) << i;
            EXPECT_EQ(corners[i].getGreen(), expected[i][1]) << i;
            EXPECT_EQ(corners[i].getBlue(), expected[i][2]) << i;
        }
    }
}

/// The game's texture loader in the test below: a texture for "tile_zlib" only.
struct GameTextures
{
    static ferrix::video::ITexture* Load(const char* name, int width, int height)
    {
        s_asked.push_back(std::string(name) + " " + std::to_string(width) + "x" +
                          std::to_string(height));
        return std::string(name) == "tile_zlib" ? s_texture : nullptr;
    }
    static std::vector<std::string> s_asked;
    static ferrix::video::ITexture* s_texture;
};
std::vector<std::string> GameTextures::s_asked;
ferrix::video::ITexture* GameTextures::s_texture = nullptr;

TEST(BitmapLoadersTest, ExportedBitmapsTakeTheGameTextureWhenItHasOne)
{
    quire_test::RecordingRenderHandler renderer;
    {
        quire::smart_ptr<quire::movie_def_impl> plain = LoadMovie("native_images_movie.swf");
        EXPECT_EQ(BitmapOf(*plain, 2)->m_texture, nullptr);
    }
    const boost::intrusive_ptr<ferrix::video::ITexture> texture(new (ferrix::memory::EMH_DEFAULT)
                                                                    ferrix::video::ITexture);
    GameTextures::s_texture = texture.get();
    quire::register_texture_loader_callback(GameTextures::Load);
    quire::smart_ptr<quire::movie_def_impl> movie = LoadMovie("native_images_movie.swf");
    quire::register_texture_loader_callback(nullptr);
    EXPECT_EQ(GameTextures::s_asked,
              (std::vector<std::string>{"tile_raw 16x16", "tile_zlib 16x16"}));
    EXPECT_EQ(BitmapOf(*movie, 1)->m_texture, nullptr);
    EXPECT_EQ(BitmapOf(*movie, 2)->m_texture, texture.get());
}

}  // namespace
