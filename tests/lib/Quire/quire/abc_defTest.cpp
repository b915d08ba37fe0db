#include "quire/abc_def.h"

#include "quire/as_3_function.h"
#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/stream.h"
#include "support/AbcTestSupport.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using quire::abc_def;
using quire::qu_string;
using quire::smart_ptr;
using Bytes = std::vector<std::uint8_t>;

/// The bytes of parts one after the other.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
    {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

const Bytes VERSION = {0x10, 0x00, 0x2E, 0x00};
/// Empty integer, unsigned and double pools.
const Bytes NO_NUMBERS = {0, 0, 0};
/// Empty namespace, namespace set and multiname pools.
const Bytes NO_NAMES = {0, 0, 0};
/// No methods, metadata, classes, scripts or bodies.
const Bytes NOTHING_AFTER_POOLS = {0, 0, 0, 0, 0};
/// One method without parameters or body, then no metadata.
const Bytes ONE_METHOD = {1, 0, 0, 0, 0, 0};

TEST(abc_def, TheHandAssembledBlockKeepsItsPoolsMethodsAndClasses)
{
    const smart_ptr<quire::player> owner(new quire::player);
    quire_test::LogCapture log;
    const smart_ptr<quire::movie_def_impl> movie =
        quire_test::LoadAbcMovie("abc_movie.swf", owner.get());
    const abc_def* block = movie->get_abc();
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->is_loaded());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    ASSERT_EQ(block->get_int_count(), 2);
    EXPECT_EQ(block->get_int(0), 0);
    EXPECT_EQ(block->get_int(1), 300);
    ASSERT_EQ(block->get_double_count(), 2);
    EXPECT_EQ(block->get_double(1), 2.5);
    EXPECT_EQ(block->get_uint_count(), 0);
    ASSERT_EQ(block->get_string_count(), 27);
    EXPECT_EQ(block->get_string(0), qu_string(""));
    EXPECT_EQ(block->get_string(23), qu_string("Scopes"));
    EXPECT_EQ(block->get_namespace_count(), 3);
    EXPECT_EQ(block->get_ns_set_count(), 2);
    ASSERT_EQ(block->get_multiname_count(), 26);
    EXPECT_EQ(block->get_multiname(1), qu_string("AbcMain"));
    // A multiname of kind 0x09 names the string at its name index.
    EXPECT_EQ(block->get_multiname_entry(19).kind, 0x09);
    EXPECT_EQ(block->get_multiname_entry(19).ns_set, 1);
    EXPECT_EQ(block->get_multiname(19), qu_string("mark"));
    // A kind that reads nothing keeps the fields of the entry before.
    EXPECT_EQ(block->get_multiname(22), qu_string("Scopes"));
    EXPECT_EQ(block->get_qualified_name(18), qu_string("pkg.Named"));
    EXPECT_EQ(block->get_multiname(26), qu_string(""));  // outside the pool

    // Parameter names after the optional values are read past: the next method is intact.
    ASSERT_EQ(block->get_method_count(), 7);
    const quire::as_3_function* locals = block->get_method(3);
    EXPECT_EQ(locals->get_flags(), 0x88);
    EXPECT_EQ(locals->get_param_types().size(), 2);
    ASSERT_EQ(locals->get_options().size(), 1);
    EXPECT_EQ(locals->get_options()[0].m_value, 1);
    EXPECT_EQ(locals->get_options()[0].m_kind, 3);
    EXPECT_EQ(block->get_string(block->get_method(4)->get_name()), qu_string("Strays"));
    EXPECT_TRUE(locals->has_body());
    EXPECT_EQ(locals->get_local_count(), 3u);
    EXPECT_EQ(block->get_method(1)->get_exceptions().size(), 1);
    EXPECT_EQ(block->get_method(1)->get_code()[0], 0xD0);

    // Metadata before the classes leaves them intact.
    EXPECT_EQ(block->get_metadata_count(), 1);
    ASSERT_EQ(block->get_class_count(), 6);
    EXPECT_EQ(block->get_multiname(block->get_instance(0)->m_name), qu_string("AbcMain"));
    EXPECT_EQ(block->get_instance(0)->m_iinit, 1);
    EXPECT_EQ(block->get_instance(2)->m_protected_ns, 1);
    ASSERT_EQ(block->get_instance(2)->m_trait.size(), 1);
    EXPECT_EQ(block->get_instance(2)->m_trait[0]->m_kind, quire::traits_info::KIND_METHOD);
    EXPECT_EQ(block->get_instance(2)->m_trait[0]->m_metadata.size(), 1);
    EXPECT_EQ(block->get_class(5)->m_trait[0]->m_index, 5);
    ASSERT_EQ(block->get_script_count(), 1);
    EXPECT_EQ(block->get_script(0)->m_trait.size(), 1);

    // Classes are found by their qualified names only.
    EXPECT_EQ(block->get_class_constructor(qu_string("AbcMain")), block->get_method(1));
    EXPECT_EQ(block->get_class_constructor(qu_string("pkg.Named")), block->get_method(5));
    EXPECT_EQ(block->get_class_constructor(qu_string("Named")), nullptr);
    EXPECT_EQ(block->get_class_constructor(qu_string("Nowhere")), nullptr);
}

TEST(abc_def, AStringPoolOfCountOneHoldsOnlyTheEmptyString)
{
    const smart_ptr<quire::player> owner(new quire::player);
    smart_ptr<abc_def> block(new abc_def(owner.get()));
    const Bytes bytes = Join({VERSION, NO_NUMBERS, {1}, NO_NAMES, NOTHING_AFTER_POOLS});
    ASSERT_TRUE(block->read_bytes(bytes.data(), static_cast<int>(bytes.size()), "test"));
    ASSERT_EQ(block->get_string_count(), 1);
    EXPECT_EQ(block->get_string(0), qu_string(""));
    EXPECT_EQ(block->get_method_count(), 0);
}

/// Reads bytes in a child under a memory limit: "refused <errors>" or "loaded".
std::string ReadInChild(const Bytes& bytes)
{
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        256u << 20,
        [&bytes]
        {
            quire_test::LogCapture log;
            const smart_ptr<quire::player> owner(new quire::player);
            smart_ptr<abc_def> block(new abc_def(owner.get()));
            const bool loaded =
                block->read_bytes(bytes.data(), static_cast<int>(bytes.size()), "hostile");
            if (loaded)
            {
                // Whatever loads runs each method without harm.
                quire::as_environment env(owner.get());
                const smart_ptr<quire::as_object> self(new quire::as_object(owner.get()));
                for (int i = 0; i < block->get_method_count(); ++i)
                {
                    (void)quire::call_method(quire::as_value(block->get_method(i)), &env,
                                             quire::as_value(self.get()), 0, env.get_top_index(),
                                             "m");
                }
                return std::string("loaded");
            }
            return "refused " + std::to_string(log.Errors().size()) + " " +
                   std::to_string(block->get_string_count() + block->get_method_count());
        },
        60);
    return outcome.returned ? outcome.text : "no return: " + outcome.ending;
}

TEST(abc_def, DamagedBlocksAreRefusedWithOneLine)
{
    const Bytes ONE_STRING = {2, 1, 'a'};
    const struct
    {
        const char* what;
        Bytes bytes;
        std::string expected;
    } cases[] = {
        {"cut inside the version", {0x10, 0x00, 0x2E}, "refused 1 0"},
        {"integer count past the bytes", Join({VERSION, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}),
         "refused 1 0"},
        {"double count past the bytes", Join({VERSION, {0, 0, 0x80, 0x80, 0x01}, {0, 0, 0, 0}}),
         "refused 1 0"},
        {"string longer than the bytes", Join({VERSION, NO_NUMBERS, {2, 100, 'a', 'b'}}),
         "refused 1 0"},
        {"number cut inside its bytes", Join({VERSION, {0x80}}), "refused 1 0"},
        {"namespace names a string past the pool",
         Join({VERSION, NO_NUMBERS, ONE_STRING, {2, 0x16, 5, 0, 0}, NOTHING_AFTER_POOLS}),
         "refused 1 0"},
        {"multiname names a string past the pool",
         Join({VERSION, NO_NUMBERS, ONE_STRING, {0, 0, 2, 0x07, 0, 9}, NOTHING_AFTER_POOLS}),
         "refused 1 0"},
        {"namespace set names a namespace past the pool",
         Join({VERSION, NO_NUMBERS, {0, 0, 2, 1, 7, 0}, NOTHING_AFTER_POOLS}), "refused 1 0"},
        {"method count past the bytes",
         Join({VERSION, NO_NUMBERS, {0}, NO_NAMES, {0xFF, 0xFF, 0x03}}), "refused 1 0"},
        {"method body names a method past the methods",
         Join({VERSION,
               NO_NUMBERS,
               {0},
               NO_NAMES,
               ONE_METHOD,
               {0, 0, 1, 4, 1, 1, 0, 0, 1, 0x47, 0, 0}}),
         "refused 1 0"},
        {"instance initialiser past the methods",
         Join({VERSION, NO_NUMBERS, {0}, NO_NAMES, ONE_METHOD, {1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}}),
         "refused 1 0"},
        {"trait names a class past the classes",
         Join({VERSION, NO_NUMBERS, {0}, NO_NAMES, ONE_METHOD, {0, 1, 0, 1, 0, 0x04, 0, 6, 0}}),
         "refused 1 0"},
        {"method body code longer than the bytes",
         Join({VERSION,
               NO_NUMBERS,
               {0},
               NO_NAMES,
               ONE_METHOD,
               {0, 0, 1, 0, 1, 1, 0, 0, 40, 0xD0, 0x47}}),
         "refused 1 0"},
        {"method body cut before its traits",
         Join({VERSION,
               NO_NUMBERS,
               {0},
               NO_NAMES,
               ONE_METHOD,
               {0, 0, 1, 0, 1, 1, 0, 0, 1, 0x47, 0}}),
         "refused 1 0"},
        {"exception count past the bytes",
         Join({VERSION,
               NO_NUMBERS,
               {0},
               NO_NAMES,
               ONE_METHOD,
               {0, 0, 1, 0, 1, 1, 0, 0, 1, 0x47, 0x7F, 0}}),
         "refused 1 0"},
        // Sound blocks whose code names entries past the pools, underflows its stacks, or
        // asks for more locals than exist still load, and their methods run.
        {"code with operands past the pools and a huge local count",
         Join({VERSION, NO_NUMBERS, {0}, NO_NAMES, ONE_METHOD, {0,    0,    1,    0,    0,    0xFF,
                                                                0xFF, 0xFF, 0xFF, 0x0F, 0,    0,
                                                                8,    0xD3, 0x30, 0x49, 0x00, 0x24,
                                                                0x00, 0x2C, 9,    0,    0}}),
         "loaded"},
        {"code cut inside an operand",
         Join({VERSION,
               NO_NUMBERS,
               {0},
               NO_NAMES,
               ONE_METHOD,
               {0, 0, 1, 0, 1, 1, 0, 0, 2, 0x49, 0x80, 0, 0}}),
         "loaded"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ReadInChild(c.bytes), c.expected) << c.what;
    }
}

TEST(abc_def, ATagClaimingMoreBytesThanTheMovieHasIsRefusedWithoutTakingThem)
{
    // A movie of one DoABC tag whose long length claims almost 2 GB: the movie is cut before
    // it, with one line.
    const Bytes movie = Join({{'F', 'W',  'S',  10,   40,   0,    0,    0, 0x00, 0, 30, 1,
                               0,   0xBF, 0x14, 0xF0, 0xFF, 0xFF, 0x7F, 1, 0,    0, 0,  0},
                              VERSION,
                              NO_NUMBERS,
                              {0},
                              NO_NAMES,
                              NOTHING_AFTER_POOLS});
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        256u << 20,
        [&movie]
        {
            quire_test::LogCapture log;
            const smart_ptr<quire::player> owner(new quire::player);
            smart_ptr<quire::movie_def_impl> definition(new quire::movie_def_impl(0, 1));
            definition->set_player(owner.get());
            definition->read(quire_test::MakeMemoryFile(movie).release());
            const abc_def* block = definition->get_abc();
            return std::string(block == nullptr ? "no block " : "kept ") +
                   std::to_string(log.Errors().size());
        },
        60);
    ASSERT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text, "no block 1");

    // Read from such a tag directly, the block takes only the bytes present and is refused.
    const testing_support::ChildOutcome direct = testing_support::RunWithMemoryLimit(
        256u << 20,
        []
        {
            quire_test::LogCapture log;
            const Bytes tag = Join({{0xBF, 0x14, 0xF0, 0xFF, 0xFF, 0x7F}, VERSION, NO_NUMBERS});
            std::unique_ptr<quire::qu_file> file = quire_test::MakeMemoryFile(tag);
            quire::stream in(file.get());
            (void)in.open_tag();
            smart_ptr<abc_def> block(new abc_def(nullptr));
            block->read(&in, nullptr);
            return std::string(block->is_loaded() ? "kept " : "refused ") +
                   std::to_string(log.Errors().size());
        },
        60);
    ASSERT_TRUE(direct.returned) << direct.ending;
    EXPECT_EQ(direct.text, "refused 1");
}

TEST(abc_def, EveryPrefixOfTheHaxeBlockIsRefusedQuietlyAndTheWholeLoads)
{
    if (!QUIRE_HAVE_HAXE)
    {
        GTEST_SKIP() << "haxe was not found when the build was configured";
    }
    const Bytes block = quire_test::FixtureAbcBlock("haxe_abc_movie.swf");
    ASSERT_GT(block.size(), 100u);
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        256u << 20,
        [&block]
        {
            quire_test::LogCapture log;
            const smart_ptr<quire::player> owner(new quire::player);
            int loaded = 0;
            for (std::size_t length = 0; length <= block.size(); ++length)
            {
                smart_ptr<abc_def> prefix(new abc_def(owner.get()));
                loaded +=
                    prefix->read_bytes(block.data(), static_cast<int>(length), "haxe") ? 1 : 0;
            }
            return std::to_string(loaded) + " " + std::to_string(log.Errors().size());
        },
        120);
    ASSERT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text, "1 " + std::to_string(block.size()));
}

}  // namespace
