#include "zell/ZellUtils.h"

#include "zell/ZellEngine.h"

namespace zell::ZellUtils
{
namespace
{

constexpr int STREAM_TYPE_FILE = 1;
constexpr int LOW_FLAGS_MASK = 0xFFFF;

}  // namespace

DataHandle LoadDataSourceFromFileEx(const char* path, int decoderType, ZellSourceLoadingFlags flags,
                                    int group)
{
    ZellEngine* engine = ZellEngine::GetZellEngine();
    if (engine == nullptr || path == nullptr)
    {
        return DataHandle();
    }
    // The stream factory copies the name it is given.
    void* name = const_cast<char*>(path);
    const int bits = static_cast<int>(flags);
    if ((bits & ZELL_SOURCE_ASYNC) != 0)
    {
        return engine->LoadDataSourceAsync(STREAM_TYPE_FILE, name, decoderType, nullptr, group,
                                           bits & LOW_FLAGS_MASK);
    }
    DataHandle loaded = engine->LoadDataSource(STREAM_TYPE_FILE, name, decoderType, nullptr, group);
    if ((bits & ZELL_SOURCE_LOAD_TO_RAM) != 0)
    {
        return engine->ConvertToRamBufferSource(loaded);
    }
    if (bits == ZELL_SOURCE_LOAD_AND_DECODE)
    {
        return engine->ConvertToRawSource(loaded);
    }
    return loaded;
}

}  // namespace zell::ZellUtils
