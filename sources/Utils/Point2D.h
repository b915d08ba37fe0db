#pragma once

#include <cmath>
#include <type_traits>

/// A 2D point or vector: Point2D<short> for touch positions, Point2D<float> for geometry,
/// Point2D<int> for integer pairs.
template <class T>
class Point2D
{
public:
    /// Where the segments of lineIntersection lie relative to each other.
    enum
    {
        LINES_PARALLEL = 0,
        LINES_COINCIDENT = 1,
        CROSS_OUTSIDE_BOTH = 2,
        CROSS_INSIDE_A = 3,
        CROSS_INSIDE_B = 4,
        CROSS_INSIDE_BOTH = 5
    };

    constexpr Point2D() : x(0), y(0) {}
    constexpr Point2D(T nx, T ny) : x(nx), y(ny) {}

    constexpr Point2D operator+(const Point2D& o) const { return Point2D(x + o.x, y + o.y); }
    constexpr Point2D operator-(const Point2D& o) const { return Point2D(x - o.x, y - o.y); }
    constexpr Point2D operator*(T v) const { return Point2D(x * v, y * v); }
    /// Exact component equality.
    constexpr bool operator==(const Point2D& o) const = default;

    /// Intersection of segment a1-a2 with segment b1-b2. Returns LINES_PARALLEL or
    /// LINES_COINCIDENT (out, ua, ub untouched) when the lines do not cross at one point; else the
    /// crossing point in out, its parameters along a (ua) and b (ub), and where it lies.
    static int lineIntersection(const Point2D& a1, const Point2D& a2, const Point2D& b1,
                                const Point2D& b2, Point2D& out, float& ua, float& ub)
    {
        constexpr float epsilon = 0.0001f;
        const Point2D d1 = a2 - a1;
        const Point2D d2 = b2 - b1;
        const Point2D e = a1 - b1;
        const float denominator = static_cast<float>(d1.x * d2.y - d1.y * d2.x);
        const float numeratorA = static_cast<float>(d2.x * e.y - d2.y * e.x);
        const float numeratorB = static_cast<float>(d1.x * e.y - d1.y * e.x);
        if (std::fabs(denominator) < epsilon)
        {
            const bool coincident =
                std::fabs(numeratorA) < epsilon && std::fabs(numeratorA - numeratorB) < epsilon;
            return coincident ? LINES_COINCIDENT : LINES_PARALLEL;
        }
        ua = numeratorA / denominator;
        ub = numeratorB / denominator;
        out = Point2D(static_cast<T>(a1.x + d1.x * ua), static_cast<T>(a1.y + d1.y * ua));
        const bool onA = ua >= 0.0f && ua <= 1.0f;
        const bool onB = ub >= 0.0f && ub <= 1.0f;
        if (onA && onB)
        {
            return CROSS_INSIDE_BOTH;
        }
        if (onA)
        {
            return CROSS_INSIDE_A;
        }
        return onB ? CROSS_INSIDE_B : CROSS_OUTSIDE_BOTH;
    }

    T x;
    T y;
};
