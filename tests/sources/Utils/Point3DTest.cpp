#include "Utils/Point3D.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{

TEST(Point3DTest, EqualWithinATenThousandth)
{
    EXPECT_TRUE(Point3D<float>(1, 2, 3) == Point3D<float>(1.00005f, 2, 3));
    EXPECT_FALSE(Point3D<float>(1, 2, 3) == Point3D<float>(1.0002f, 2, 3));
    EXPECT_FALSE(Point3D<float>(1, 2, 3) == Point3D<float>(1, 2, 3.0002f));
    EXPECT_TRUE(Point3D<int>(1, 2, 3) == Point3D<int>(1, 2, 3));
}

TEST(Point3DTest, AngleAndTransform)
{
    EXPECT_FLOAT_EQ(Vec3f_I.angle(Vec3f_J), std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(Vec3f_I.angle(Point3D<float>(2, 0, 0)), 0.0f);

    ferrix::core::CMatrix4<float> m;
    m.setTranslation(ferrix::core::vector3d<float>(10, 20, 30));
    m[0] = 2;  // scale x by 2
    Point3D<float> p(1, 2, 3);
    p.transform(m);
    EXPECT_TRUE(p == Point3D<float>(12, 22, 33));
    EXPECT_TRUE(Vec3f_Origin == Point3D<float>(ferrix::core::vector3d<float>()));
}

}  // namespace
