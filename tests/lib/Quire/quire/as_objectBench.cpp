// Member lookup and value conversion, the two operations every script statement ends in.
#include "quire/as_object.h"

#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{

using quire::as_value;
using quire::qu_stringi;

/// A menu-like object: 24 own members, a prototype with 24 more, the methods of every object.
struct LookupScene
{
    LookupScene()
    {
        quire::standard_method_map_init();
        object->set_proto(proto.get());
        for (int i = 0; i < 24; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "member_%d", i);
            object->set_member(qu_stringi(name), as_value(i));
            names.emplace_back(name);
            std::snprintf(name, sizeof(name), "INHERITED_%d", i);
            proto->set_member(qu_stringi(name), as_value(i));
            inherited.emplace_back(name);
        }
    }
    ~LookupScene() { quire::clear_standard_method_map(); }

    quire::smart_ptr<quire::player> owner{new quire::player};
    quire::smart_ptr<quire::as_object> object{new quire::as_object(owner.get())};
    quire::smart_ptr<quire::as_object> proto{new quire::as_object(owner.get())};
    std::vector<qu_stringi> names;
    std::vector<qu_stringi> inherited;
};

void BM_OwnMemberLookup(benchmark::State& state)
{
    LookupScene scene;
    as_value value;
    for (auto _ : state)
    {
        for (const qu_stringi& name : scene.names)
        {
            benchmark::DoNotOptimize(scene.object->get_member(name, &value));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(scene.names.size()));
}
BENCHMARK(BM_OwnMemberLookup);

void BM_InheritedMemberLookupInOtherCase(benchmark::State& state)
{
    LookupScene scene;
    std::vector<qu_stringi> lowered;
    for (int i = 0; i < 24; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "inherited_%d", i);
        lowered.emplace_back(name);
    }
    as_value value;
    for (auto _ : state)
    {
        for (const qu_stringi& name : lowered)
        {
            benchmark::DoNotOptimize(scene.object->get_member(name, &value));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(lowered.size()));
}
BENCHMARK(BM_InheritedMemberLookupInOtherCase);

void BM_ValueConversion(benchmark::State& state)
{
    const as_value values[] = {as_value(3.25), as_value("12.5"), as_value(true), as_value(),
                               as_value("text")};
    quire::qu_string buffer;
    for (auto _ : state)
    {
        for (const as_value& value : values)
        {
            benchmark::DoNotOptimize(value.to_number());
            benchmark::DoNotOptimize(value.to_bool());
            benchmark::DoNotOptimize(value.to_string(&buffer).c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * 3 * static_cast<long>(std::size(values)));
}
BENCHMARK(BM_ValueConversion);

}  // namespace
