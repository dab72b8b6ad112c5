// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "stroke/stroke_store.h"

namespace polishsim {
namespace {

TEST(StrokeStore, PutWritesPixelsAndNormalisedValuesAtTheLastIndex) {
  StrokePath path;
  path.BL_END = -1;
  setBL_END(path, static_cast<std::int16_t>(BL_END(path) + 1));
  // Canvas pixel (400, 100) is (150, -150) from the centre.
  TPUTX(path, 400 - 250);
  TPUTY(path, 100 - 250);
  EXPECT_EQ(path.BL_END, 0);
  EXPECT_EQ(path.SPX[0], 150.0);
  EXPECT_EQ(path.SPY[0], -150.0);
  EXPECT_DOUBLE_EQ(path.STX[0], 0.3);
  EXPECT_DOUBLE_EQ(path.STY[0], 0.3); // y upward
  EXPECT_EQ(TGETX(path, 0), 150.0);   // pixels, not the normalised value
  EXPECT_EQ(TGETY(path, 0), -150.0);
}

TEST(StrokeStore, RemoveThenAppendOverwritesTheStaleEntry) {
  StrokePath path;
  path.BL_END = -1;
  for (int k = 0; k < 3; ++k) {
    setBL_END(path, static_cast<std::int16_t>(BL_END(path) + 1));
    TPUTX(path, 10.0 * k);
    TPUTY(path, -5.0 * k);
  }
  setBL_END(path, static_cast<std::int16_t>(BL_END(path) - 1));
  EXPECT_EQ(path.BL_END, 1);
  EXPECT_EQ(TGETX(path, 2), 20.0); // stale, still there
  setBL_END(path, static_cast<std::int16_t>(BL_END(path) + 1));
  TPUTX(path, -7);
  TPUTY(path, 8);
  EXPECT_EQ(path.SPX[2], -7.0);
  EXPECT_EQ(path.SPY[2], 8.0);
  EXPECT_DOUBLE_EQ(path.STX[2], -0.014);
  EXPECT_DOUBLE_EQ(path.STY[2], -0.016);
}

TEST(StrokeStore, IndicesOutsideTheStoreAreHarmless) {
  StrokePath path;
  setBL_END(path, 400);
  EXPECT_EQ(path.BL_END, 350);
  setBL_END(path, -9);
  EXPECT_EQ(path.BL_END, -1);
  // Writing while empty stores nothing; reading outside 0..350 gives 0.
  path.SPX[0] = 1.0;
  TPUTX(path, 99);
  EXPECT_EQ(path.SPX[0], 1.0);
  EXPECT_EQ(TGETX(path, -1), 0.0);
  EXPECT_EQ(TGETY(path, 351), 0.0);
  // The last slot is usable.
  setBL_END(path, 350);
  TPUTY(path, 12);
  EXPECT_EQ(TGETY(path, 350), 12.0);
}

} // namespace
} // namespace polishsim
