#pragma once

#include "support/CaptureOutputUnit.h"
#include "zell/DecoderInterface.h"
#include "zell/DriverIPhoneRemoteIO.h"
#include "zell/ZellMemory.h"

#include <vector>

namespace zell_test
{

/// The engine's output driver over a capture unit at the mixer's rate, with a shorthand for
/// making sources; mixer tests mix blocks straight through _FillBuffer.
class TestCallbackDriver : public zell::DriverIPhoneRemoteIO
{
public:
    TestCallbackDriver()
        : DriverIPhoneRemoteIO(zell::ZellNew<CaptureOutputUnit>(CaptureOutputUnit::Settings()))
    {
        Init(nullptr);
    }
    /// The engine destroys its sources before the driver; here the test's are destroyed.
    ~TestCallbackDriver() override
    {
        for (zell::DriverSourceInterface* source : m_created)
        {
            DestroyDriverSource(source);
        }
    }

    /// A source of PCM at the given rate, owned by the driver.
    zell::DriverCallbackSourceInterface* Create(int channels, int rateHz, int bits = 16,
                                                int* ringSize = nullptr)
    {
        zell::TrackParams params{channels, rateHz, bits, 0};
        auto* source = static_cast<zell::DriverCallbackSourceInterface*>(
            CreateDriverSource(&params, ringSize, 0));
        m_created.push_back(source);
        return source;
    }

private:
    std::vector<zell::DriverSourceInterface*> m_created;
};

}  // namespace zell_test
