// The portable sine and cosine: within a float's last bit of the true values over many turns, in
// every quarter, whichever way they are asked for.
#include "core/PortableTrig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PortableTrigTest, AgreesWithTheTrueValuesToTheLastBitOfAFloat) {
  for (int i = -20000; i <= 20000; ++i) {
    const float a = static_cast<float>(i) * 0.0037f;  // -74 to 74 radians, about 12 turns each way
    const double s = std::sin(static_cast<double>(a)), c = std::cos(static_cast<double>(a));
    const float ulpS = std::nextafter(static_cast<float>(std::fabs(s)), 2.0f) - static_cast<float>(std::fabs(s));
    const float ulpC = std::nextafter(static_cast<float>(std::fabs(c)), 2.0f) - static_cast<float>(std::fabs(c));
    ASSERT_NEAR(engine::Sin(a), s, ulpS + 1e-12) << a;
    ASSERT_NEAR(engine::Cos(a), c, ulpC + 1e-12) << a;
    float sf = 0, cf = 0;
    engine::SinCos(a, &sf, &cf);
    ASSERT_EQ(sf, engine::Sin(a));
    ASSERT_EQ(cf, engine::Cos(a));
    double sd = 0, cd = 0;
    engine::SinCos(static_cast<double>(a), &sd, &cd);
    ASSERT_NEAR(sd, s, 1e-12) << a;
    ASSERT_NEAR(cd, c, 1e-12) << a;
  }
  EXPECT_EQ(engine::Sin(0.0f), 0.0f);
  EXPECT_EQ(engine::Cos(0.0f), 1.0f);
  EXPECT_TRUE(std::isnan(engine::Sin(INFINITY)));
}

}  // namespace
