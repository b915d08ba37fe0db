// The cached-data file of a movie: the shapes' mesh sets written and read back into a fresh
// load of the movie, the header and ordering failures with their log lines, and damaged shape
// records under a memory limit.
#include "QuireTestPaths.h"
#include "quire/morph2_character_def.h"
#include "quire/movie_def_impl.h"
#include "quire/shape_character_def.h"
#include "support/MemoryLimitedChild.h"
#include "support/QuireTestSupport.h"
#include "support/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

quire::smart_ptr<quire::movie_def_impl> ShapesMovie()
{
    return quire_test::LoadMovieBytes(
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/shapes_movie.swf"));
}

/// The movie's plain shapes by id (morphs store nothing).
std::vector<std::pair<int, quire::shape_character_def*>> Shapes(quire::movie_def_impl& movie)
{
    std::vector<std::pair<int, quire::shape_character_def*>> out;
    for (int id = 0; id < 64; ++id)
    {
        auto* shape = dynamic_cast<quire::shape_character_def*>(movie.get_character_def(id));
        if (shape != nullptr && dynamic_cast<quire::morph2_character_def*>(shape) == nullptr)
        {
            out.emplace_back(id, shape);
        }
    }
    return out;
}

/// What a mesh set draws, as text: per layer each mesh's strip and triangles, each line strip.
std::string Describe(const quire::mesh_set& set)
{
    std::string text = "tolerance " + std::to_string(set.get_error_tolerance());
    for (const quire::mesh_set::layer& layer : set.get_layers())
    {
        text += " | layer";
        for (const auto& m : layer.m_meshes)
        {
            if (!m)
            {
                text += " -";
                continue;
            }
            text += " strip";
            for (float c : m->m_triangle_strip)
            {
                text += " " + std::to_string(c);
            }
            text += " list";
            for (const quire_test::Triangle& t : quire_test::MeshTriangles(*m))
            {
                for (const quire::point& p : t)
                {
                    text += " " + std::to_string(p.m_x) + "," + std::to_string(p.m_y);
                }
            }
        }
        for (const auto& strip : layer.m_line_strips)
        {
            text += " line " + std::to_string(strip->m_style);
            for (float c : strip->m_coords)
            {
                text += " " + std::to_string(c);
            }
        }
    }
    return text;
}

TEST(MovieCacheFile, ShapesMeshesComeBackTheSameInAFreshLoad)
{
    const auto written = ShapesMovie();
    std::vector<std::string> expected;
    for (const auto& [id, shape] : Shapes(*written))
    {
        for (float tolerance : {8.0f, 2.0f})
        {
            shape->add_cached_meshes(std::make_unique<quire::mesh_set>(shape, tolerance));
        }
        for (const auto& set : shape->get_cached_meshes())
        {
            expected.push_back(std::to_string(id) + ": " + Describe(*set));
        }
    }
    ASSERT_GE(expected.size(), 6u);
    Bytes file;
    ASSERT_TRUE(written->output_cached_data(quire_test::MakeMemorySink(&file).get(), {}));
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "gsc");
    EXPECT_EQ(file[3], 6);

    const auto read = ShapesMovie();
    quire_test::LogCapture log;
    EXPECT_TRUE(read->input_cached_data(quire_test::MakeMemoryFile(file).get()));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    std::vector<std::string> restored;
    for (const auto& [id, shape] : Shapes(*read))
    {
        for (const auto& set : shape->get_cached_meshes())
        {
            restored.push_back(std::to_string(id) + ": " + Describe(*set));
        }
    }
    EXPECT_EQ(restored, expected);
}

/// Little-endian bytes of a value.
template <class T>
void Put(Bytes* out, T value)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out->insert(out->end(), bytes, bytes + sizeof(T));
}

Bytes Header(std::uint8_t version = 6)
{
    return {'g', 's', 'c', version};
}

/// A shape record of one mesh set (tolerance 1) with one layer: one mesh (no strip, one
/// triangle) and one line strip of style 0.
Bytes ShapeRecord(int id)
{
    Bytes r;
    Put<std::uint16_t>(&r, static_cast<std::uint16_t>(id));
    Put<std::uint32_t>(&r, 1);
    Put<float>(&r, 1.0f);
    Put<std::uint32_t>(&r, 1);  // layers
    Put<std::uint32_t>(&r, 1);  // meshes
    Put<std::uint8_t>(&r, 1);
    Put<std::uint32_t>(&r, 0);  // strip floats
    Put<std::uint32_t>(&r, 6);  // triangle floats
    for (float c : {0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 100.0f})
    {
        Put<float>(&r, c);
    }
    Put<std::uint32_t>(&r, 1);  // line strips
    Put<std::int32_t>(&r, 0);
    Put<std::uint32_t>(&r, 4);
    for (float c : {0.0f, 0.0f, 50.0f, 50.0f})
    {
        Put<float>(&r, c);
    }
    return r;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

const Bytes END = {0xFF, 0xFF};

TEST(MovieCacheFile, HeadersAndCharacterIdsDecideHowFarReadingGoes)
{
    struct Case
    {
        const char* name;
        Bytes file;
        bool complete;
        std::size_t shape1Sets;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"only the end marker", Join({Header(), END}), true, 0, ""},
        {"one shape", Join({Header(), ShapeRecord(1), END}), true, 1, ""},
        {"not a cache file", Join({{'g', 'z', 'c', 6}, END}), false, 0,
         "cache file does not have the correct format; skipping\n"},
        {"version 5", Join({Header(5), ShapeRecord(1), END}), false, 0,
         "cached data is version 5, but we require version 6; skipping\n"},
        {"an id the movie lacks after a good record",
         Join({Header(), ShapeRecord(1), ShapeRecord(77), END}), false, 1,
         "sync error in cache file (reading characters)!  Skipping rest of cache data.\n"},
        {"no end marker", Join({Header(), ShapeRecord(1)}), false, 1,
         "unexpected eof reading cache file (characters); skipping\n"},
        {"empty", {}, false, 0, "cache file does not have the correct format; skipping\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto movie = ShapesMovie();
        quire_test::LogCapture log;
        EXPECT_EQ(movie->input_cached_data(quire_test::MakeMemoryFile(c.file).get()), c.complete);
        auto* shape = dynamic_cast<quire::shape_character_def*>(movie->get_character_def(1));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->get_cached_meshes().size(), c.shape1Sets);
        EXPECT_EQ(log.Errors(),
                  c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
    }
}

TEST(MovieCacheFile, DamagedShapeRecordsAreDroppedWholeUnderAMemoryLimit)
{
    // Byte offsets into ShapeRecord: 2 set count, 6 tolerance, 10 layers, 14 meshes, 18 flag,
    // 19 strip count, 23 triangle count, 27 its floats, 51 line strips, 55 style, 59 count.
    struct Case
    {
        const char* name;
        std::size_t offset;
        Bytes patch;
        std::string field;
    };
    auto u32 = [](std::uint32_t v)
    {
        Bytes b;
        Put(&b, v);
        return b;
    };
    auto f32 = [](float v)
    {
        Bytes b;
        Put(&b, v);
        return b;
    };
    const std::vector<Case> cases = {
        {"mesh set count", 2, u32(0x7FFFFFFF), "mesh set count"},
        {"tolerance not a number", 6, f32(std::numeric_limits<float>::quiet_NaN()),
         "mesh set tolerance"},
        {"tolerance negative", 6, f32(-1.0f), "mesh set tolerance"},
        {"layer count", 10, u32(0xFFFFFFFF), "layer count"},
        {"mesh count", 14, u32(0x40000000), "mesh count"},
        {"strip floats", 19, u32(0x3FFFFFFF), "mesh"},
        {"triangle floats not whole triangles", 23, u32(5), "mesh"},
        {"coordinate infinite", 27, f32(std::numeric_limits<float>::infinity()), "mesh"},
        {"line strip count", 51, u32(0x10000000), "line strip count"},
        {"line strip style negative", 55, u32(0xFFFFFFFF), "line strip"},
        {"line strip floats", 59, u32(0x7FFFFFFF), "line strip"},
        {"cut inside the record", 40, {}, "mesh"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes record = ShapeRecord(1);
        if (c.patch.empty())
        {
            record.resize(c.offset);
        }
        else
        {
            std::memcpy(record.data() + c.offset, c.patch.data(), c.patch.size());
        }
        const Bytes file = Join({Header(), record, c.patch.empty() ? Bytes{} : END});
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&file]
            {
                const auto movie = ShapesMovie();
                quire_test::LogCapture log;
                const bool complete =
                    movie->input_cached_data(quire_test::MakeMemoryFile(file).get());
                auto* shape =
                    dynamic_cast<quire::shape_character_def*>(movie->get_character_def(1));
                return std::string(complete ? "complete" : "stopped") + " " +
                       std::to_string(shape->get_cached_meshes().size()) + " " +
                       std::to_string(log.Errors().size()) + " " +
                       (log.Errors().empty() ? "" : log.Errors().front());
            });
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        EXPECT_EQ(outcome.text, "stopped 0 1 cache file: shape 1: its " + c.field +
                                    " is damaged; its meshes are computed again and the rest of "
                                    "the file is skipped\n");
    }
}

}  // namespace
