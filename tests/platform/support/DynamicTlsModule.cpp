// A module loaded at run time whose thread-local block each thread gets from the heap.
namespace
{
struct Block
{
    char bytes[24];
};
thread_local Block kept;
}  // namespace

extern "C" char* DynamicTlsModuleBlock()
{
    return kept.bytes;
}
