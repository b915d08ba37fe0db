// The test binaries' platform output: a capture unit at the mixer's own rate.
#include "support/CaptureOutputUnit.h"

#include "zell/ZellMemory.h"

namespace zell
{

AudioOutputUnit* CreateAudioOutputUnit()
{
    return ZellNew<zell_test::CaptureOutputUnit>(zell_test::CaptureOutputUnit::Settings());
}

}  // namespace zell
