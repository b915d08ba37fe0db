// Movies made by the project's SWF writer and by haxe, read through the player's file objects
// and stream: headers, every tag in order, and records of each kind decoded to the values the
// writer was given.
#include "QuireTestPaths.h"
#include "quire/qu_file.h"
#include "quire/qu_string.h"
#include "quire/stream.h"
#include "quire/value_types.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// A movie file opened as the player opens it: its 8-byte header read, and a stream over the
/// body (inflated for "CWS", read ahead for "FWS").
struct MovieBody
{
    explicit MovieBody(const std::string& name)
    {
        const std::vector<std::uint8_t> bytes =
            quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/" + name);
        fileSize = static_cast<int>(bytes.size());
        source = quire_test::MakeMemoryFile(bytes);
        std::uint8_t header[8] = {};
        if (source->read(header, 8) != 8)
        {
            return;
        }
        signature = std::string(reinterpret_cast<char*>(header), 3);
        version = header[3];
        fileLength = header[4] | (header[5] << 8) | (header[6] << 16) | (header[7] << 24);
        compressed = signature == "CWS";
        body.reset(compressed ? quire::zlib_adapter::make_inflater(source.get())
                              : quire::get_buffered_file(source.get()));
        in = std::make_unique<quire::stream>(body.get());
        frameSize.read(in.get());
        frameRate = in->read_u16() / 256.0f;
        frameCount = in->read_u16();
    }

    /// The body's end in stream positions.
    int BodyEnd() const { return compressed ? fileLength - 8 : fileLength; }

    /// Inflates count bytes of a zlib stream starting at the stream's position.
    std::vector<std::uint8_t> Inflate(int count)
    {
        std::unique_ptr<quire::qu_file> inflater(quire::zlib_adapter::make_inflater(body.get()));
        std::vector<std::uint8_t> out(static_cast<size_t>(count));
        EXPECT_EQ(inflater->read(out.data(), count), count);
        return out;
    }

    std::unique_ptr<quire::qu_file> source;
    std::unique_ptr<quire::qu_file> body;
    std::unique_ptr<quire::stream> in;
    std::string signature;
    int version = 0;
    int fileLength = 0;
    int fileSize = 0;
    bool compressed = false;
    quire::rect frameSize;
    float frameRate = 0;
    int frameCount = 0;
};

void ExpectWriterMovieTags(MovieBody& movie)
{
    quire::stream& in = *movie.in;
    std::vector<int> types;
    for (;;)
    {
        const int type = in.open_tag();
        types.push_back(type);
        switch (type)
        {
            case 9:
            {
                quire::rgba color;
                color.read_rgb(&in);
                EXPECT_EQ(color.m_r, 10);
                EXPECT_EQ(color.m_b, 30);
                break;
            }
            case 32:
            {
                EXPECT_EQ(in.read_u16(), 1);
                quire::rect bounds;
                bounds.read(&in);
                EXPECT_EQ(bounds.m_x_min, -200);
                EXPECT_EQ(bounds.m_y_max, 200);
                break;
            }
            case 26:
            {
                EXPECT_EQ(in.read_uint(8), 0xA6u);  // clip actions, name, matrix, character
                EXPECT_EQ(in.read_u16(), 1);
                EXPECT_EQ(in.read_u16(), 1);
                quire::matrix m;
                m.read(&in);
                EXPECT_EQ(m.m_[0][2], 100);
                EXPECT_EQ(m.m_[1][2], 100);
                quire::qu_string name;
                in.read_string(&name);
                EXPECT_TRUE(name == "box");
                EXPECT_EQ(in.read_u16(), 0);
                EXPECT_EQ(in.read_u32(), 0x20C00u);  // every event's flags
                EXPECT_EQ(in.read_u32(), 0xC00u);    // press and release
                EXPECT_EQ(in.read_u32(), 2u);
                EXPECT_EQ(in.read_u16(), 0x0007);    // stop, end
                EXPECT_EQ(in.read_u32(), 0x20000u);  // key press
                EXPECT_EQ(in.read_u32(), 2u);
                EXPECT_EQ(in.read_u8(), 13);
                EXPECT_EQ(in.read_u8(), 0);
                EXPECT_EQ(in.read_u32(), 0u);
                EXPECT_EQ(in.get_position(), in.get_tag_end_position());
                break;
            }
            case 39:
            {
                EXPECT_EQ(in.read_u16(), 2);
                EXPECT_EQ(in.read_u16(), 1);
                EXPECT_EQ(in.open_tag(), 43);
                quire::qu_string label;
                in.read_string(&label);
                EXPECT_TRUE(label == "show");
                in.close_tag();
                EXPECT_EQ(in.open_tag(), 1);
                in.close_tag();
                EXPECT_EQ(in.open_tag(), 0);
                in.close_tag();
                EXPECT_EQ(in.get_position(), in.get_tag_end_position());
                break;
            }
            case 36:
            {
                EXPECT_EQ(in.read_u16(), 3);
                EXPECT_EQ(in.read_u8(), 5);
                EXPECT_EQ(in.read_u16(), 2);
                EXPECT_EQ(in.read_u16(), 1);
                // A, R, G, B premultiplied: (64, 0, 128) at alpha 128, then a clear pixel.
                const std::vector<std::uint8_t> expected = {128, 32, 0, 64, 0, 0, 0, 0};
                EXPECT_EQ(movie.Inflate(8), expected);
                break;
            }
            case 20:
            {
                EXPECT_EQ(in.read_u16(), 4);
                EXPECT_EQ(in.read_u8(), 3);
                in.read_u32();               // width, height
                EXPECT_EQ(in.read_u8(), 1);  // two colours
                // The table, then rows of 3 indexes padded to 4 bytes.
                const std::vector<std::uint8_t> expected = {1, 2, 3, 4, 5, 6, 0,
                                                            1, 0, 0, 1, 0, 1, 0};
                EXPECT_EQ(movie.Inflate(14), expected);
                break;
            }
            case 200:
            {
                EXPECT_EQ(in.read_u16(), 5);
                in.read_u32();  // width, height
                EXPECT_EQ(in.read_u8(), 1);
                EXPECT_EQ(in.read_u32(), 4u);
                const std::vector<std::uint8_t> expected = {0x00, 0x11, 0x22, 0x33};
                EXPECT_EQ(movie.Inflate(4), expected);
                break;
            }
            default:
                break;
        }
        in.close_tag();
        if (type == 0)
        {
            break;
        }
    }
    const std::vector<int> expectedTypes = {9, 32, 26, 39, 36, 20, 200, 34, 46, 1, 0};
    EXPECT_EQ(types, expectedTypes);
    EXPECT_EQ(in.get_position(), movie.BodyEnd());
    EXPECT_FALSE(in.read_failed());
}

TEST(StreamMoviesTest, WriterMoviesPlainAndCompressed)
{
    for (const char* name : {"writer_movie.swf", "writer_movie_cws.swf"})
    {
        SCOPED_TRACE(name);
        MovieBody movie(name);
        ASSERT_NE(movie.in, nullptr);
        EXPECT_EQ(movie.signature,
                  std::string(name).find("cws") != std::string::npos ? "CWS" : "FWS");
        EXPECT_EQ(movie.version, 8);
        EXPECT_EQ(movie.frameSize.m_x_max, 11000);
        EXPECT_EQ(movie.frameSize.m_y_max, 8000);
        EXPECT_EQ(movie.frameRate, 24.0f);
        EXPECT_EQ(movie.frameCount, 1);
        if (!movie.compressed)
        {
            EXPECT_EQ(movie.fileLength, movie.fileSize);
        }
        ExpectWriterMovieTags(movie);
    }
}

TEST(StreamMoviesTest, HaxeMovieInflatesAndParses)
{
    if (!QUIRE_HAVE_HAXE)
    {
        GTEST_SKIP() << "haxe was not found when the build was configured";
    }
    MovieBody movie("haxe_movie.swf");
    ASSERT_NE(movie.in, nullptr);
    EXPECT_EQ(movie.signature, "CWS");
    EXPECT_EQ(movie.version, 10);
    EXPECT_EQ(movie.frameSize.m_x_max, 320 * 20);
    EXPECT_EQ(movie.frameSize.m_y_max, 240 * 20);
    EXPECT_EQ(movie.frameRate, 30.0f);
    EXPECT_EQ(movie.frameCount, 1);
    quire::stream& in = *movie.in;
    std::vector<int> types;
    int type = -1;
    while (type != 0 && !in.read_failed())
    {
        type = in.open_tag();
        types.push_back(type);
        if (type == 9)
        {
            quire::rgba color;
            color.read_rgb(&in);
            EXPECT_EQ(color.m_r, 0x33);
            EXPECT_EQ(color.m_g, 0x66);
            EXPECT_EQ(color.m_b, 0x99);
        }
        else if (type == 76)
        {
            EXPECT_EQ(in.read_u16(), 1);  // one class, bound to the main timeline
            EXPECT_EQ(in.read_u16(), 0);
        }
        in.close_tag();
    }
    EXPECT_EQ(types.front(), 69);  // file attributes come first
    EXPECT_NE(std::find(types.begin(), types.end(), 82), types.end());  // the byte code
    EXPECT_EQ(types.back(), 0);
    EXPECT_EQ(in.get_position(), movie.BodyEnd());
    EXPECT_FALSE(in.read_failed());
}

}  // namespace
