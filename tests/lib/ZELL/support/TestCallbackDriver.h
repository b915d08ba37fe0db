#pragma once

#include "zell/DecoderInterface.h"
#include "zell/DriverCallbackInterface.h"
#include "zell/DriverCallbackSourceInterface.h"
#include "zell/ZellMemory.h"

#include <vector>

namespace zell_test
{

/// A mixer source as the device driver's sources will be: the mixer's own with no debug print.
class TestSource : public zell::DriverCallbackSourceInterface
{
public:
    using DriverCallbackSourceInterface::DriverCallbackSourceInterface;
    void PrintDebug() override {}
};

/// Stands in for the device output driver, which does not exist yet: it only creates and
/// destroys sources; the mix is the callback driver's own.
class TestCallbackDriver : public zell::DriverCallbackInterface
{
public:
    TestCallbackDriver()
    {
        zell::DriverCallbackSourceInterface::SetDriverSampleRate(32000);
        Init(nullptr);
        SetDefaultParameter();
        SetReady(true);
    }
    /// The engine destroys its sources before the driver; here the double does it.
    ~TestCallbackDriver() override
    {
        for (zell::DriverSourceInterface* source : m_created)
        {
            DestroyDriverSource(source);
        }
    }

    void Shutdown() override {}
    void Suspend() override {}
    void Resume() override {}
    void PrintDebug() override {}

    zell::DriverSourceInterface* CreateDriverSource(void* trackParams, void* creationParams,
                                                    int) override
    {
        auto* source = zell::ZellNew<TestSource>(static_cast<zell::TrackParams*>(trackParams),
                                                 creationParams, TakeSourceNumber());
        (void)AttachSource(source);
        m_created.push_back(source);
        return source;
    }

    void DestroyDriverSource(zell::DriverSourceInterface* source) override
    {
        auto* mixed = static_cast<zell::DriverCallbackSourceInterface*>(source);
        if (DetachSource(mixed))
        {
            zell::ZellDelete(mixed);
        }
    }

    /// A source of 16-bit PCM at the given rate, owned by the driver.
    TestSource* Create(int channels, int rateHz, int bits = 16, int* ringSize = nullptr)
    {
        zell::TrackParams params{channels, rateHz, bits, 0};
        return static_cast<TestSource*>(CreateDriverSource(&params, ringSize, 0));
    }

private:
    std::vector<zell::DriverSourceInterface*> m_created;
};

}  // namespace zell_test
