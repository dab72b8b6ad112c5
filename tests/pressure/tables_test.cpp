// SPDX-License-Identifier: GPL-3.0-or-later

// The twenty built-in tables: their extents, the rows the documentation lists, the load their
// rows carry, and that the generator's calculation reproduces the stored data bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/constants.h"
#include "pressure/builtin_tables.h"
#include "workbench/load_integrals.h"

namespace polishsim {
namespace {

enum class Precision {
  SevenDigits,      // relative 1e-7
  PartsPerThousand, // relative 5e-3
  Unclaimed,        // no precision documented (last rows of the small MOT tools)
};

struct ListedRow {
  int k;
  double a;
  double b;
  Precision precision;
};

struct ListedTable {
  double radius;
  bool mot;
  bool tot;
  int lastRow;
  ListedRow rows[3];
};

constexpr Precision S = Precision::SevenDigits;
constexpr Precision P = Precision::PartsPerThousand;
constexpr Precision U = Precision::Unclaimed;

// Row 1, the middle row and the last row of each table as documented, with the precision the
// stored data meets: seven significant digits wherever the calculation reproduces the row, a
// few parts in a thousand for three rows of the large MOT tools, nothing claimed for the last
// rows of the small MOT tools.
const ListedTable kListed[] = {
    {0.50,
     true,
     true,
     97,
     {{1, -0.04096221924, 1.019878818, S},
      {48, -5.004089355, 3.311377846, S},
      {97, -6690.441406, 232.0770323, S}}},
    {0.49,
     true,
     false,
     93,
     {{1, -0.08332443237, 1.040930249, S},
      {46, -4.912239075, 3.243221563, S},
      {93, -1774.138845, 103.3965465, S}}},
    {0.48,
     true,
     false,
     92,
     {{1, -0.08684539795, 1.041784784, S},
      {46, -5.30191803, 3.336973822, S},
      {92, -3025.509322, 140.633845, S}}},
    {0.45,
     true,
     false,
     85,
     {{1, -0.09881591797, 1.044573335, S},
      {42, -5.40813446, 3.240369092, S},
      {85, -1561.717529, 91.05769762, P}}},
    {0.40,
     true,
     false,
     77,
     {{1, -0.1250076294, 1.05015979, S},
      {38, -6.382457733, 3.32312829, S},
      {77, -4790.275002, 166.2435936, P}}},
    {0.35,
     true,
     false,
     66,
     {{1, -0.1633911133, 1.057341308, S},
      {33, -7.171791077, 3.291678175, S},
      {66, -1886.455078, 87.76678761, S}}},
    {0.30,
     true,
     false,
     54,
     {{1, -0.2222900391, 1.066918738, S},
      {27, -7.569793701, 3.111726863, S},
      {54, -539.7963562, 37.88181225, P}}},
    {0.25,
     true,
     false,
     42,
     {{1, -0.3205566406, 1.080351264, S},
      {21, -7.939605713, 2.886863907, S},
      {42, -197.2610168, 18.52236401, U}}},
    {0.20,
     true,
     false,
     33,
     {{1, -0.5009765625, 1.100540757, S},
      {16, -9.106628418, 2.752704595, S},
      {33, -193.902771, 15.80628088, U}}},
    {0.15,
     true,
     false,
     25,
     {{1, -0.8984375, 1.134149042, S},
      {12, -12.15405273, 2.754617707, S},
      {25, -256.4680176, 16.77579664, U}}},
    {0.10,
     true,
     false,
     16,
     {{1, -2.0390625, 1.202022338, S},
      {8, -18.27148438, 2.759109347, S},
      {16, -234.6035156, 12.19809837, U}}},
    {0.48,
     false,
     true,
     92,
     {{1, -0.08684539795, 1.041784784, S},
      {46, -5.10969162, 3.249686638, S},
      {92, -2963.794578, 137.7604964, S}}},
    {0.45,
     false,
     true,
     87,
     {{1, -0.09881591797, 1.044573335, S},
      {43, -5.217723846, 3.124118385, S},
      {87, -5419.698486, 187.9801916, S}}},
    {0.40,
     false,
     true,
     76,
     {{1, -0.1250076294, 1.05015979, S},
      {38, -5.457878113, 2.945309152, S},
      {76, -2058.321533, 95.66952594, S}}},
    {0.35,
     false,
     true,
     66,
     {{1, -0.1633911133, 1.057341308, S},
      {33, -6.463615417, 3.046606523, S},
      {66, -1575.905762, 73.24341099, S}}},
    {0.30,
     false,
     true,
     57,
     {{1, -0.2222900391, 1.066918738, S},
      {28, -8.18182373, 3.250583133, S},
      {57, -2408.387451, 83.54781456, S}}},
    {0.25,
     false,
     true,
     47,
     {{1, -0.3205566406, 1.080351264, S},
      {23, -9.518157959, 3.194560597, S},
      {47, -2371.524658, 82.40290442, S}}},
    {0.20,
     false,
     true,
     37,
     {{1, -0.5009765625, 1.100540757, S},
      {18, -11.36444092, 3.113621193, S},
      {37, -1698.432068, 59.10679385, S}}},
    {0.15,
     false,
     true,
     24,
     {{1, -0.8984375, 1.134149042, S},
      {12, -12.15405273, 2.754617707, S},
      {24, -191.7180176, 13.59350791, S}}},
    {0.10,
     false,
     true,
     15,
     {{1, -2.0390625, 1.202022338, S},
      {7, -14.85351562, 2.463457381, S},
      {15, -165.1035156, 9.820429048, S}}},
};

std::string name(double radius, bool mot, bool tot) {
  return std::string(mot && tot ? "MOT+TOT " : mot ? "MOT " : "TOT ") + std::to_string(radius);
}

// The force of a stored row, integrated as the calculation integrates it.
LoadIntegral rowLoad(const BuiltinPressureTable &t, int k) {
  const double d = k * 0.005;
  const auto i = static_cast<std::size_t>(k);
  if (t.mot && t.tot) {
    return lensLoad(d, t.a[i], t.b[i]);
  }
  return overlapLoad(kMirrorRadius, t.radius, d, t.a[i], t.b[i], t.mot);
}

double forceTarget(const BuiltinPressureTable &t) {
  return t.mot && t.tot ? 0.78 : t.radius * t.radius * kPi;
}

TEST(BuiltinTables, ExtentsAndRowZero) {
  const auto tables = builtinPressureTables();
  ASSERT_EQ(tables.size(), std::size(kListed));
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const BuiltinPressureTable &t = tables[i];
    const ListedTable &l = kListed[i];
    SCOPED_TRACE(name(t.radius, t.mot, t.tot));
    EXPECT_EQ(t.radius, l.radius);
    EXPECT_EQ(t.mot, l.mot);
    EXPECT_EQ(t.tot, l.tot);
    EXPECT_EQ(t.lastRow, l.lastRow);
    ASSERT_EQ(t.a.size(), static_cast<std::size_t>(l.lastRow) + 1);
    ASSERT_EQ(t.b.size(), t.a.size());
    EXPECT_EQ(t.a[0], 0.0);
    EXPECT_EQ(t.b[0], 1.0);
    for (std::size_t k = 1; k < t.a.size(); ++k) {
      EXPECT_LT(t.a[k], 0.0) << k;
      EXPECT_GT(t.b[k], 0.0) << k;
      EXPECT_TRUE(std::isfinite(t.a[k]) && std::isfinite(t.b[k])) << k;
    }
  }
  // TOT has no table for 0.49; 0.50 has one for both.
  for (const BuiltinPressureTable &t : tables) {
    EXPECT_FALSE(t.tot && t.radius == 0.49);
    EXPECT_EQ(t.radius == 0.50, t.mot && t.tot);
  }
}

TEST(BuiltinTables, ListedRowsWithTheirStatedPrecision) {
  const auto tables = builtinPressureTables();
  ASSERT_EQ(tables.size(), std::size(kListed));
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const BuiltinPressureTable &t = tables[i];
    for (const ListedRow &row : kListed[i].rows) {
      SCOPED_TRACE(name(t.radius, t.mot, t.tot) + " row " + std::to_string(row.k));
      const auto k = static_cast<std::size_t>(row.k);
      ASSERT_LT(k, t.a.size());
      // Where nothing is claimed the calculation still lands on the same side and magnitude.
      const double tol = row.precision == Precision::SevenDigits        ? 1e-7
                         : row.precision == Precision::PartsPerThousand ? 5e-3
                                                                        : 0.7;
      EXPECT_NEAR(t.a[k], row.a, std::fabs(row.a) * tol);
      EXPECT_NEAR(t.b[k], row.b, std::fabs(row.b) * tol);
    }
  }
}

// Integrated as the calculation integrates them, the rows carry the load (force within 0.0005
// of the target, moment below 0.0003). The stored A is the one moved after the last evaluation,
// so a row whose iteration met the moment tolerance while its step was still large may miss;
// a few such rows (at most three) per table. Rows that never met the force tolerance are left out,
// and the fallback row carries the load within 0.008.
TEST(BuiltinTables, RowsCarryTheLoadAtTheLoadPoint) {
  const auto tables = builtinPressureTables();
  const auto recipes = builtinTableRecipes();
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const BuiltinPressureTable &t = tables[i];
    SCOPED_TRACE(name(t.radius, t.mot, t.tot));
    const GeneratedTable g = generateBuiltinTable(recipes[i]);
    int misses = 0;
    for (int k = 1; k <= t.lastRow; ++k) {
      const LoadIntegral r = rowLoad(t, k);
      if (std::find(g.fallback.begin(), g.fallback.end(), k) != g.fallback.end()) {
        EXPECT_NEAR(r.force, forceTarget(t), 0.008) << k;
        continue;
      }
      if (std::find(g.unconverged.begin(), g.unconverged.end(), k) != g.unconverged.end()) {
        continue;
      }
      EXPECT_LT(std::fabs(r.force - forceTarget(t)), 0.03) << k;
      if (std::fabs(r.force - forceTarget(t)) >= 0.0005 || std::fabs(r.moment) >= 0.0003) {
        ++misses;
      }
    }
    EXPECT_LE(misses, 3);
    // Only the last rows of the small MOT tools miss the force tolerance.
    for (int k : g.unconverged) {
      if (g.fallback.empty()) {
        EXPECT_TRUE(t.mot && t.radius <= 0.20 && k == t.lastRow) << k;
      }
    }
  }
}

TEST(BuiltinTables, BothArrangementsAgreeWhileTheToolLiesOnTheMirror) {
  const auto tables = builtinPressureTables();
  for (const BuiltinPressureTable &mot : tables) {
    if (!mot.mot || mot.tot) {
      continue;
    }
    for (const BuiltinPressureTable &tot : tables) {
      if (tot.tot && !tot.mot && tot.radius == mot.radius) {
        SCOPED_TRACE(mot.radius);
        // Rows with offset <= 0.5 - r; the step rule differs from row 34 (0.25) and 14 (0.20).
        int last = static_cast<int>((0.5 - mot.radius) / 0.005 + 1e-9);
        if (mot.radius == 0.25)
          last = 33;
        if (mot.radius == 0.20)
          last = 13;
        for (int k = 0; k <= last && k <= mot.lastRow && k <= tot.lastRow; ++k) {
          EXPECT_EQ(mot.a[static_cast<std::size_t>(k)], tot.a[static_cast<std::size_t>(k)]) << k;
          EXPECT_EQ(mot.b[static_cast<std::size_t>(k)], tot.b[static_cast<std::size_t>(k)]) << k;
        }
      }
    }
  }
}

// The stored data is exactly what the generator's calculation gives today.
TEST(BuiltinTables, GeneratorReproducesTheStoredData) {
  const auto tables = builtinPressureTables();
  const auto recipes = builtinTableRecipes();
  ASSERT_EQ(recipes.size(), tables.size());
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    const BuiltinTableRecipe &r = recipes[i];
    SCOPED_TRACE(name(r.radius, r.mot, r.tot));
    const GeneratedTable g = generateBuiltinTable(r);
    ASSERT_TRUE(g.complete);
    ASSERT_EQ(g.a.size(), tables[i].a.size());
    for (std::size_t k = 0; k < g.a.size(); ++k) {
      ASSERT_EQ(g.a[k], tables[i].a[k]) << k;
      ASSERT_EQ(g.b[k], tables[i].b[k]) << k;
    }
    // Only the mirror-size tool's last row comes from its fallback.
    if (r.radius == 0.50) {
      EXPECT_EQ(g.fallback, std::vector<int>{97});
    } else {
      EXPECT_TRUE(g.fallback.empty());
    }
  }
}

} // namespace
} // namespace polishsim
