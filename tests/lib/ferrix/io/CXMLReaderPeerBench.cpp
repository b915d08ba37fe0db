// Our wide and narrow XML readers against pugixml on the same scene-like text: time to visit
// every node and attribute, ours and pugixml's alternately, and the most heap each holds.
#include "ferrix/io/IIrrXMLReader.h"
#include "ferrix/io/IReadFile.h"
#include "support/HeapPeak.h"
#include "support/PeerComparison.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <pugixml.hpp>
#include <string>

using namespace ferrix;
using namespace ferrix::io;

namespace
{

constexpr std::size_t TEXT_BYTES = 8u << 20;

/// Indented scene nodes with attribute lists, as the scene files hold them.
const std::string& sceneText()
{
    static const std::string s_text = []
    {
        std::string text = "<?xml version=\"1.0\"?>\n<irr_scene>\n";
        char node[512];
        for (int i = 0; text.size() < TEXT_BYTES; ++i)
        {
            const int length =
                std::snprintf(node, sizeof(node),
                              "  <node type=\"mesh\">\n    <attributes>\n"
                              "      <string name=\"Name\" value=\"Rock_%d\" />\n"
                              "      <int name=\"Id\" value=\"%d\" />\n"
                              "      <vector3d name=\"Position\" value=\"%d.5, 2.25, -%d\" />\n"
                              "      <bool name=\"Visible\" value=\"true\" />\n"
                              "      <string name=\"Mesh\" value=\"meshes/rock_%d.bdae\" />\n"
                              "    </attributes>\n  </node>\n",
                              i, i, i, i, i % 40);
            text.append(node, static_cast<std::size_t>(length));
        }
        return text + "</irr_scene>\n";
    }();
    return s_text;
}

/// Visits every node of one of our readers; the characters of names and values are summed so
/// nothing is skipped.
template <class Reader>
std::size_t visitOurs(Reader* reader)
{
    std::size_t sum = 0;
    while (reader->read())
    {
        sum += static_cast<std::size_t>(reader->getNodeName()[0]);
        for (int a = 0; a < reader->getAttributeCount(); ++a)
        {
            sum += static_cast<std::size_t>(reader->getAttributeName(a)[0]) +
                   static_cast<std::size_t>(reader->getAttributeValue(a)[0]);
        }
    }
    return sum;
}

template <class Reader>
std::size_t readOurs(boost::intrusive_ptr<Reader> (*create)(IReadFile*), const std::string& text)
{
    const boost::intrusive_ptr<IReadFile> file = createMemoryReadFile(
        const_cast<char*>(text.data()), static_cast<long>(text.size()), "scene.xml", false);
    const boost::intrusive_ptr<Reader> reader = create(file.get());
    return reader != nullptr ? visitOurs(reader.get()) : 0;
}

std::size_t visitPeer(const pugi::xml_node& node)
{
    std::size_t sum =
        static_cast<std::size_t>(node.name()[0]) + static_cast<std::size_t>(node.value()[0]);
    for (const pugi::xml_attribute& attribute : node.attributes())
    {
        sum += static_cast<std::size_t>(attribute.name()[0]) +
               static_cast<std::size_t>(attribute.value()[0]);
    }
    for (const pugi::xml_node& child : node.children())
    {
        sum += visitPeer(child);
    }
    return sum;
}

std::size_t readPeer(const std::string& text)
{
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size()))
    {
        return 0;
    }
    return visitPeer(document);
}

void compare(benchmark::State& state, const char* what, std::size_t (*ours)(const std::string&))
{
    pugi::set_memory_management_functions(testing_support::heap::allocate,
                                          testing_support::heap::release);
    const std::string& text = sceneText();
    testing_support::PeerComparison comparison;
    for (auto _ : state)
    {
        if (!comparison.round([&] { return ours(text) != 0; }, [&] { return readPeer(text) != 0; }))
        {
            state.SkipWithError("the text did not parse");
            return;
        }
    }
    comparison.report(state, what, "pugixml");
}

std::size_t readWide(const std::string& text)
{
    return readOurs<IXMLReader>(createIXMLReader, text);
}

std::size_t readNarrow(const std::string& text)
{
    return readOurs<IXMLReaderUTF8>(createIXMLReaderUTF8, text);
}

void BM_WideReaderVisitsEveryNode(benchmark::State& state)
{
    compare(state, "wide reader, 8 MB scene text", readWide);
}
BENCHMARK(BM_WideReaderVisitsEveryNode)->Unit(benchmark::kMillisecond);

void BM_NarrowReaderVisitsEveryNode(benchmark::State& state)
{
    compare(state, "narrow reader, 8 MB scene text", readNarrow);
}
BENCHMARK(BM_NarrowReaderVisitsEveryNode)->Unit(benchmark::kMillisecond);

/// The most heap held while reading, beyond what was held before, in MiB.
double peakMiB(std::size_t (*read)(const std::string&))
{
    const std::string& text = sceneText();
    const std::size_t before = testing_support::heap::liveBytes();
    testing_support::heap::resetPeak();
    benchmark::DoNotOptimize(read(text));
    return static_cast<double>(testing_support::heap::peakBytes() - before) / (1 << 20);
}

// Heap peaks of one read each; the counters are MiB and the ratio is wide / narrow.
void BM_PeakHeap(benchmark::State& state)
{
    pugi::set_memory_management_functions(testing_support::heap::allocate,
                                          testing_support::heap::release);
    double wide = 0.0;
    double narrow = 0.0;
    double peer = 0.0;
    for (auto _ : state)
    {
        wide = peakMiB(readWide);
        narrow = peakMiB(readNarrow);
        peer = peakMiB(readPeer);
    }
    state.counters["wide_MiB"] = wide;
    state.counters["narrow_MiB"] = narrow;
    state.counters["pugixml_MiB"] = peer;
    std::printf(
        "heap peak on %.1f MB of text: wide %.1f MiB, narrow %.1f MiB, pugixml %.1f MiB, "
        "wide/narrow %.2f\n",
        static_cast<double>(sceneText().size()) / 1e6, wide, narrow, peer,
        narrow > 0.0 ? wide / narrow : 0.0);
}
BENCHMARK(BM_PeakHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
