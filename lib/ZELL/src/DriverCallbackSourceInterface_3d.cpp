// The 3D model of mono sources, computed in floating point once per block and handed to the
// integer mix as Q14 factors. Distance gains are limited to 0..1: the inverse and exponent models
// exceed 1 inside the reference distance (the exponent model without bound), which the Q14
// products of the mix cannot carry.
#include "zell/DriverCallbackSourceInterface.h"

#include <algorithm>
#include <cmath>

namespace zell
{

int DriverCallbackSourceInterface::s_distanceModel = 2;
float DriverCallbackSourceInterface::s_dopplerFactor = 1.0f;
float DriverCallbackSourceInterface::s_alteredSpeedOfSound = 343.3f;
float DriverCallbackSourceInterface::s_listenerParameters[12] = {0, 0, 0,  0, 0, 0,
                                                                 0, 0, -1, 0, 1, 0};

namespace
{

constexpr double RADIANS_TO_DEGREES = 180.0 / 3.14159265358979323846;
constexpr int DOPPLER_MIN_Q14 = 16;

struct Vec3
{
    double x = 0;
    double y = 0;
    double z = 0;

    static Vec3 From(const float* v) { return {v[0], v[1], v[2]}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    double Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    double Length() const { return std::sqrt(Dot(*this)); }
    Vec3 Cross(const Vec3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
};

int ToQ14(double value)
{
    return static_cast<int>(value * DriverCallbackSourceInterface::Q14_ONE);
}

/// The listener position, or the origin for a source in the listener's frame.
Vec3 ListenerPosition(int relative)
{
    return relative != 0 ? Vec3{}
                         : Vec3::From(&DriverCallbackSourceInterface::s_listenerParameters[0]);
}

double DistanceGain(int model, double distance, double reference, double maximum, double rolloff)
{
    const bool clamped = model == 2 || model == 4 || model == 6;
    const double d =
        clamped ? std::clamp(distance, reference, std::max(reference, maximum)) : distance;
    switch (model)
    {
        case 1:
        case 2:
        {
            const double divisor = reference + rolloff * (d - reference);
            return divisor <= 0 ? 1.0 : reference / divisor;
        }
        case 3:
        case 4:
        {
            if (maximum - reference <= 0)
            {
                return 1.0;
            }
            return std::max(0.0, 1.0 - rolloff * (d - reference) / (maximum - reference));
        }
        case 5:
        case 6:
            return rolloff <= 0 || reference <= 0 ? 1.0 : std::pow(d / reference, -rolloff);
        default:
            return 1.0;
    }
}

}  // namespace

int DriverCallbackSourceInterface::GetDistanceGain()
{
    const Vec3 toSource = Vec3::From(m_3d.position) - ListenerPosition(m_3d.relative);
    const double gain = DistanceGain(s_distanceModel, toSource.Length(), m_3d.referenceDistance,
                                     m_3d.maxDistance, m_3d.rolloffFactor);
    // NaN (from a non-finite parameter) counts as silence.
    return ToQ14(gain >= 0 ? std::min(gain, 1.0) : 0.0);
}

int DriverCallbackSourceInterface::GetDirectionalGain()
{
    const Vec3 direction = Vec3::From(m_3d.direction);
    const double inner = m_3d.coneInnerAngle;
    const double outer = m_3d.coneOuterAngle;
    if (inner >= 360 || direction.Dot(direction) == 0)
    {
        return Q14_ONE;
    }
    const Vec3 toListener = ListenerPosition(m_3d.relative) - Vec3::From(m_3d.position);
    const double lengths = toListener.Dot(toListener) * direction.Dot(direction);
    if (lengths <= 0)
    {
        return Q14_ONE;  // the listener is at the source
    }
    const double dot = toListener.Dot(direction);
    const double cosine = std::min(1.0, std::sqrt(dot * dot / lengths));
    double angle = std::acos(cosine) * RADIANS_TO_DEGREES;
    if (dot < 0)
    {
        angle = 180 - angle;
    }
    if (angle <= inner / 2)
    {
        return Q14_ONE;
    }
    const double outerGain = m_3d.coneOuterGain;
    if (angle >= outer / 2)
    {
        return ToQ14(std::clamp(outerGain, 0.0, 1.0));
    }
    const double gain =
        ((outer / 2 - angle) + outerGain * (angle - inner / 2)) / (outer / 2 - inner / 2);
    return ToQ14(std::clamp(gain, 0.0, 1.0));
}

void DriverCallbackSourceInterface::GetStereoPanning(int* left, int* right)
{
    double x = 0.5;
    const Vec3 position = Vec3::From(m_3d.position);
    if (m_3d.relative != 0)
    {
        const double length = position.Length();
        if (length > 0)
        {
            x = (position.x / length + 1) / 2;
        }
    }
    else
    {
        const Vec3 toSource = position - ListenerPosition(0);
        const Vec3 at = Vec3::From(&s_listenerParameters[6]);
        const Vec3 up = Vec3::From(&s_listenerParameters[9]);
        const Vec3 rightAxis = at.Cross(up);
        const double length = toSource.Length();
        const double rightLength = rightAxis.Length();
        if (length > 0 && rightLength > 0)
        {
            x = (toSource.Dot(rightAxis) / (length * rightLength) + 1) / 2;
        }
    }
    x = std::clamp(x, 0.0, 1.0);
    *right = ToQ14(std::sqrt(x));
    *left = ToQ14(std::sqrt(1 - x));
}

int DriverCallbackSourceInterface::ComputeDopplerPitch()
{
    if (!(s_dopplerFactor > 0))
    {
        return Q14_ONE;
    }
    const Vec3 toListener = ListenerPosition(m_3d.relative) - Vec3::From(m_3d.position);
    const double c = s_alteredSpeedOfSound;
    const double distance = toListener.Length();
    const double sourceSpeed = toListener.Dot(Vec3::From(m_3d.velocity));
    double listenerSpeed =
        m_3d.relative != 0 ? 0.0 : toListener.Dot(Vec3::From(&s_listenerParameters[3]));
    listenerSpeed = std::min(listenerSpeed, distance * c);
    const double denominator = distance * c - sourceSpeed;
    if (!(denominator > 0))
    {
        return Q14_ONE;
    }
    const double ratio = (sourceSpeed - listenerSpeed) / denominator + 1;
    if (ratio > 2.9)
    {
        return DOPPLER_MAX_Q14;
    }
    if (!(ratio >= 0.001))
    {
        return DOPPLER_MIN_Q14;
    }
    return ToQ14(ratio);
}

}  // namespace zell
