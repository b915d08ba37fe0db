#include "support/TestCallbackDriver.h"
#include "zell/DriverCallbackSourceInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using Source = zell::DriverCallbackSourceInterface;
using zell_test::TestCallbackDriver;

/// A mono source and a listener at the origin facing -z; the driver publishes the listener to
/// the sources at the start of each block.
class ThreeDTest : public ::testing::Test
{
protected:
    void SetUp() override { m_source = m_driver.Create(1, 32000); }

    void Publish()
    {
        short out[2];
        m_driver._FillBuffer(out, 1);
    }
    void SetModel(int model)
    {
        m_driver.Set3DParameter(2, &model);
        Publish();
    }
    void Place(float x, float y, float z)
    {
        float position[3] = {x, y, z};
        m_source->Set3DParameter(8, position);
    }
    void SetFloat(int id, float value) { m_source->Set3DParameter(id, &value); }

    TestCallbackDriver m_driver;
    Source* m_source = nullptr;
};

TEST_F(ThreeDTest, DistanceModelsGiveTheGainsOfTheirFormulas)
{
    struct Case
    {
        int model;
        float reference;
        float maximum;
        float rolloff;
        float distance;
        int gain;
    };
    const Case cases[] = {
        {4, 1, 11, 1, 6, 8192},
        {4, 1, 11, 1, 0.5f, 16384},
        {4, 1, 11, 1, 20, 0},
        {2, 1, 1e30f, 1, 4, 4096},
        {2, 1, 1e30f, 1, 0.25f, 16384},
        {1, 1, 1e30f, 1, 0.5f, 16384},    // 2.0 inside the reference distance: held at 1
        {3, 1, 11, 1, 0.0f, 16384},       // 1.1: held at 1
        {5, 1, 1e30f, 1, 0.001f, 16384},  // 1000: held at 1
        {5, 2, 1e30f, 2, 4, 4096},
        {6, 2, 3, 2, 8, 7281},
        {0, 1, 11, 1, 100, 16384},
        {7, 1, 11, 1, 100, 16384},
    };
    for (const Case& c : cases)
    {
        SetModel(c.model);
        SetFloat(2, c.reference);
        SetFloat(1, c.maximum);
        SetFloat(3, c.rolloff);
        Place(0, 0, -c.distance);
        EXPECT_EQ(m_source->GetDistanceGain(), c.gain) << c.model << " at " << c.distance;
    }
}

TEST_F(ThreeDTest, PanningIsConstantPowerAroundTheListener)
{
    struct Case
    {
        float x, y, z;
        int relative;
        int left, right;
    };
    const Case cases[] = {
        {5, 0, 0, 0, 0, 16384},     {-5, 0, 0, 0, 16384, 0},    {0, 0, -5, 0, 11585, 11585},
        {0, 0, 5, 0, 11585, 11585}, {0, 5, 0, 0, 11585, 11585}, {0, 0, 0, 0, 11585, 11585},
        {3, 0, 0, 1, 0, 16384},     {0, 0, 0, 1, 11585, 11585},
    };
    for (const Case& c : cases)
    {
        m_source->Set3DParameter(0, const_cast<int*>(&c.relative));
        Place(c.x, c.y, c.z);
        int left = -1;
        int right = -1;
        m_source->GetStereoPanning(&left, &right);
        EXPECT_EQ(left, c.left) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(right, c.right) << c.x << "," << c.y << "," << c.z;
    }
}

TEST_F(ThreeDTest, ConeFadesFromInnerToOuterEdge)
{
    SetFloat(4, 90);
    SetFloat(5, 180);
    SetFloat(6, 0.2f);
    float direction[3] = {0, 0, 1};  // the source at (0, 0, -10) points at the listener
    m_source->Set3DParameter(10, direction);
    struct Case
    {
        double degreesOffAxis;
        int gain;
    };
    for (const Case& c : {Case{30, 16384}, Case{67.5, 9830}, Case{100, 3276}, Case{0, 16384}})
    {
        const double radians = c.degreesOffAxis * 3.14159265358979323846 / 180;
        // Turn the listener around the source instead of the cone.
        Place(static_cast<float>(-10 * std::sin(radians)), 0,
              static_cast<float>(-10 * std::cos(radians)));
        EXPECT_NEAR(m_source->GetDirectionalGain(), c.gain, 1) << c.degreesOffAxis;
    }
    float none[3] = {0, 0, 0};
    m_source->Set3DParameter(10, none);
    EXPECT_EQ(m_source->GetDirectionalGain(), 16384) << "no direction: no cone";
}

TEST_F(ThreeDTest, DopplerShiftsApproachingSources)
{
    Place(0, 0, -10);
    const float c = 343.3f;
    struct Case
    {
        float dopplerFactor;
        float approachSpeed;
        int pitch;
    };
    for (const Case& k : {Case{1, c / 3, 24576}, Case{1, 2 * c, 16384}, Case{0, c / 3, 16384},
                          Case{1, -c, 8192}, Case{1, 0, 16384}})
    {
        m_driver.Set3DParameter(0, const_cast<float*>(&k.dopplerFactor));
        Publish();
        float velocity[3] = {0, 0, k.approachSpeed};
        m_source->Set3DParameter(9, velocity);
        EXPECT_NEAR(m_source->ComputeDopplerPitch(), k.pitch, 1)
            << k.dopplerFactor << " " << k.approachSpeed;
    }
}

TEST_F(ThreeDTest, StereoSourcesIgnoreEveryThreeDParameter)
{
    Source* stereo = m_driver.Create(2, 32000);
    std::vector<short> data(2 * 512, 8000);
    stereo->UploadData(data.data(), static_cast<int>(data.size() * 2));
    stereo->Play();
    float far[3] = {1000, 0, 0};
    float fast[3] = {-300, 0, 0};
    stereo->Set3DParameter(8, far);
    stereo->Set3DParameter(9, fast);
    SetModel(4);
    std::vector<short> out(2 * 256);
    m_driver._FillBuffer(out.data(), 256);
    EXPECT_EQ(stereo->GetDopplerPitch(), 16384);
    EXPECT_EQ(stereo->GetEffectiveStep(), 16384);
    EXPECT_EQ(out[2 * 200], 8000);
    EXPECT_EQ(out[2 * 200 + 1], 8000);
}

}  // namespace
