/*
 * Checks that a ModelState declared without an initializer zeroes the sampled fields itself.
 */
#include <gtest/gtest.h>

#include "driver/model_state.hpp"

TEST(ModelState, StartsAtZero) {
  kolvat::ModelState s;
  EXPECT_EQ(s.gapar.ths, 0.0);
  EXPECT_EQ(s.wtga1.WTD, 0.0);
  EXPECT_EQ(s.wtga2.iswcc, 0);
  EXPECT_EQ(s.cint.w(20, 20), 0.0);
}
