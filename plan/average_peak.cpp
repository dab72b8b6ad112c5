// SPDX-License-Identifier: GPL-3.0-or-later

#include "plan/average_peak.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "common/constants.h"
#include "sim/fast_average.h"
#include "sim/full_circle_average.h"
#include "sim/turned_sample.h"

namespace polishsim {
namespace {

// Grid points are bounded a block at a time, with the largest removal of a square of grid
// points around where the block's turned copies land.
constexpr int kBlock = 4;
constexpr int kWindow = 6;
constexpr int kLastWindowStart = kGridHalf - kWindow + 1;
// Rounding of the block's turned corners, far above the arithmetic's own error.
constexpr double kSlack = 1e-6;

// Floor and ceiling of a number well inside the int range.
int floorOf(double t) {
  const int n = static_cast<int>(t);
  return n - static_cast<int>(t < n);
}
int ceilOf(double t) {
  const int n = static_cast<int>(t);
  return n + static_cast<int>(t > n);
}

struct Angle {
  double cosPhi;
  double sinPhi;
  double degrees;
};

std::vector<Angle> anglesOf(int averageStep) {
  std::vector<Angle> angles;
  for (int b = 0; b <= 359; b += averageStep) {
    const double phi = b / kDegreesPerRadian;
    angles.push_back({std::cos(phi), std::sin(phi), static_cast<double>(b)});
  }
  return angles;
}

// The largest removal in every kWindow x kWindow square of grid points, by the square's first
// corner (i, j), both from -100 to kLastWindowStart: maxima of 2, 4 and then 6 neighbours
// along the lines, then the same across them.
void windowMaxima(const GridArray &removal, GridArray &across, GridArray &out) {
  static_assert(kWindow == 6);
  const double *r = removal.values.data();
  double *a = across.values.data();
  double *o = out.values.data();
  constexpr std::size_t n = kGridPoints;
  constexpr std::size_t line = kGridSize;
  // Along the lines (i); elements past a line's end only reach corners that are not used.
  for (std::size_t k = 0; k + 1 < n; ++k) {
    o[k] = std::max(r[k], r[k + 1]);
  }
  for (std::size_t k = 0; k + 3 < n; ++k) {
    a[k] = std::max(o[k], o[k + 2]);
  }
  for (std::size_t k = 0; k + 5 < n; ++k) {
    a[k] = std::max(a[k], o[k + 4]);
  }
  // Across them (j), the same with a line's length as the stride.
  for (std::size_t k = 0; k + line < n; ++k) {
    o[k] = std::max(a[k], a[k + line]);
  }
  for (std::size_t k = 0; k + 3 * line < n; ++k) {
    o[k] = std::max(o[k], o[k + 2 * line]);
  }
  for (std::size_t k = 0; k + 5 * line < n; ++k) {
    o[k] = std::max(o[k], a[k + 4 * line]);
    o[k] = std::max(o[k], a[k + 5 * line]);
  }
}

// The first corner of the window that holds every grid point a turned coordinate in
// [centre - reach, centre + reach] can round to, or nothing (false) when none lies on the grid.
// (The turned coordinates of the grid's points lie within 150 steps of the centre.)
bool windowStart(double centre, double reach, int &start) {
  const int lo = ceilOf(centre - reach - 0.5 - kSlack);
  const int hi = floorOf(centre + reach + 0.5 + kSlack);
  if (hi < -kGridHalf || lo > kGridHalf) {
    return false;
  }
  start = std::clamp(lo, -kGridHalf, kLastWindowStart);
  return true;
}

struct Block {
  double bound;
  int block;
};

// Blocks of kBlock x kBlock grid points tile the grid; a block over the rim of the square is
// partly empty.
constexpr int kBlocksPerSide = (kGridSize + kBlock - 1) / kBlock;
constexpr int kBlockCount = kBlocksPerSide * kBlocksPerSide;
constexpr int kBlockPoints = kBlock * kBlock;
// Where a sample is not the removal at a fixed grid point.
constexpr std::int32_t kOutside = -1;   // nothing: the turned point lies outside the square
constexpr std::int32_t kUndecided = -2; // sampleRotated decides (near a half step or the rim)
// The tables are kept for averages of up to this many angles (a = 5 and coarser); finer
// averages, which a plan seldom uses, are summed over the whole grid.
constexpr int kMostTabledAngles = 72;

int angleCount(int averageStep) { return 359 / averageStep + 1; }
int blockStart(int b) { return -kGridHalf + kBlock * b; }
int blockI0(int block) { return blockStart(block % kBlocksPerSide); }
int blockJ0(int block) { return blockStart(block / kBlocksPerSide); }

// What the turned copies of an average do to each block, the same for every removal: per block
// and angle the first corner of the window its samples come from, and the grid point each of
// its points samples.
struct TurnTables {
  std::vector<Angle> angles;
  std::vector<std::int32_t> window;  // [block][angle]: gridIndex of the window's corner, or -1
  std::vector<std::int32_t> sampled; // [block][angle][point]: gridIndex, kOutside or kUndecided
};

// The grid point a point of a block samples at an angle, as the pass's average decides it.
std::int32_t sampledIndex(const Angle &a, int i, int j) {
  const turned::Sample s =
      turned::classify(i * a.cosPhi + j * a.sinPhi, j * a.cosPhi - i * a.sinPhi);
  switch (s.where) {
  case turned::Where::GridPoint:
    return static_cast<std::int32_t>(s.index);
  case turned::Where::Undecided:
    return kUndecided;
  case turned::Where::Outside:
    break;
  }
  return kOutside;
}

std::shared_ptr<const TurnTables> buildTables(int averageStep) {
  auto t = std::make_shared<TurnTables>();
  t->angles = anglesOf(averageStep);
  const std::size_t angles = t->angles.size();
  t->window.assign(static_cast<std::size_t>(kBlockCount) * angles, -1);
  t->sampled.assign(static_cast<std::size_t>(kBlockCount) * angles * kBlockPoints, kOutside);
  tbb::parallel_for(0, kBlockCount, [&](int block) {
    const int i0 = blockI0(block);
    const int j0 = blockJ0(block);
    const int i1 = std::min(i0 + kBlock - 1, kGridHalf);
    const int j1 = std::min(j0 + kBlock - 1, kGridHalf);
    const double ci = 0.5 * (i0 + i1);
    const double cj = 0.5 * (j0 + j1);
    const double hi = 0.5 * (i1 - i0);
    const double hj = 0.5 * (j1 - j0);
    for (std::size_t k = 0; k < angles; ++k) {
      const Angle &a = t->angles[k];
      const std::size_t at = static_cast<std::size_t>(block) * angles + k;
      const double ac = std::abs(a.cosPhi);
      const double as = std::abs(a.sinPhi);
      int u0 = 0;
      int v0 = 0;
      if (windowStart(ci * a.cosPhi + cj * a.sinPhi, hi * ac + hj * as, u0) &&
          windowStart(cj * a.cosPhi - ci * a.sinPhi, hi * as + hj * ac, v0)) {
        t->window[at] = static_cast<std::int32_t>(gridIndex(u0, v0));
      }
      std::int32_t *points = &t->sampled[at * kBlockPoints];
      for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
          points[(j - j0) * kBlock + (i - i0)] = sampledIndex(a, i, j);
        }
      }
    }
  });
  return t;
}

std::shared_ptr<const TurnTables> tablesFor(int averageStep) {
  static std::mutex lock;
  static std::map<int, std::shared_ptr<const TurnTables>> known;
  {
    const std::lock_guard guard(lock);
    const auto found = known.find(averageStep);
    if (found != known.end()) {
      return found->second;
    }
  }
  std::shared_ptr<const TurnTables> built = buildTables(averageStep);
  const std::lock_guard guard(lock);
  // A few steps are kept: a plan's sampling seldom changes.
  if (known.size() >= 4 && known.find(averageStep) == known.end()) {
    known.clear();
  }
  return known.emplace(averageStep, std::move(built)).first->second;
}

// Per thread: the buffers of the bound and the whole grid of the fallback.
struct Buffers {
  GridArray across;
  GridArray maxima;
  GridArray average;
};

Buffers &buffers() {
  thread_local const std::unique_ptr<Buffers> own = std::make_unique<Buffers>();
  return *own;
}

AverageRowAndPeak wholeGrid(const GridArray &removal, int averageStep) {
  GridArray &average = buffers().average;
  // The copies are added on several cores; this thread, waiting for them, must not take up other
  // work of its caller that could fill the same thread's grid meanwhile.
  tbb::this_task_arena::isolate([&] {
    average.fill(0.0);
    TurnedCopies copies(removal, average);
    for (int b = 0; b <= 359; b += averageStep) {
      const double phi = b / kDegreesPerRadian;
      copies.add(std::cos(phi), std::sin(phi));
    }
    copies.finish();
  });
  AverageRowAndPeak out;
  for (double v : average.values) {
    if (v > out.peak && std::isfinite(v)) {
      out.peak = v;
    }
  }
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    out.row[static_cast<std::size_t>(i + kGridHalf)] = average.at(i, 0);
  }
  out.pointsSummed = kGridPoints;
  return out;
}

using BlockSums = std::array<double, kBlockPoints>;

// The sums over the angles, in their order, of the points of a block.
void sumBlock(const GridArray &removal, const TurnTables &t, int block, BlockSums &sums) {
  sums.fill(0.0);
  const std::size_t angles = t.angles.size();
  const std::int32_t *sampled = &t.sampled[static_cast<std::size_t>(block) * angles * kBlockPoints];
  const double *r = removal.values.data();
  for (std::size_t k = 0; k < angles; ++k, sampled += kBlockPoints) {
    for (std::size_t p = 0; p < kBlockPoints; ++p) {
      const std::int32_t at = sampled[p];
      if (at >= 0) {
        sums[p] += r[at];
      } else if (at == kUndecided) {
        const int i = blockI0(block) + static_cast<int>(p) % kBlock;
        const int j = blockJ0(block) + static_cast<int>(p) / kBlock;
        sums[p] += sampleRotated(removal, t.angles[k].degrees, i * kGridPitch, j * kGridPitch);
      }
    }
  }
}

// The largest sum of the block's points on the grid, and their number.
double largestOf(const BlockSums &sums, int block, std::size_t &points) {
  double m = 0.0;
  for (std::size_t p = 0; p < kBlockPoints; ++p) {
    if (blockI0(block) + static_cast<int>(p) % kBlock <= kGridHalf &&
        blockJ0(block) + static_cast<int>(p) / kBlock <= kGridHalf) {
      m = std::max(m, sums[p]);
      ++points;
    }
  }
  return m;
}

} // namespace

std::string averageBoundProblem(const GridArray &removal, int averageStep) {
  if (averageStep < 1 || angleCount(averageStep) > kMostTabledAngles) {
    return "no tables for an average step of " + std::to_string(averageStep);
  }
  const std::shared_ptr<const TurnTables> tables = tablesFor(averageStep);
  const TurnTables &t = *tables;
  const std::size_t angles = t.angles.size();
  Buffers &buf = buffers();
  windowMaxima(removal, buf.across, buf.maxima);
  // The whole grid points within half a step (and the arithmetic's slack) of a coordinate:
  // those the pass's rounding of it can give, where it lies on the grid's square at all.
  auto candidates = [](double c, int &lo, int &hi) {
    if (std::abs(c) > kGridHalf + kSlack) {
      return false;
    }
    lo = std::max(-kGridHalf, ceilOf(c - 0.5 - kSlack));
    hi = std::min(kGridHalf, floorOf(c + 0.5 + kSlack));
    return lo <= hi;
  };
  for (int block = 0; block < kBlockCount; ++block) {
    for (std::size_t k = 0; k < angles; ++k) {
      const Angle &a = t.angles[k];
      const std::int32_t window = t.window[static_cast<std::size_t>(block) * angles + k];
      const double largest = window >= 0 ? buf.maxima.values[static_cast<std::size_t>(window)]
                                         : -std::numeric_limits<double>::infinity();
      for (int p = 0; p < kBlockPoints; ++p) {
        const int i = blockI0(block) + p % kBlock;
        const int j = blockJ0(block) + p / kBlock;
        int ulo = 0;
        int uhi = 0;
        int vlo = 0;
        int vhi = 0;
        if (i > kGridHalf || j > kGridHalf || !candidates(i * a.cosPhi + j * a.sinPhi, ulo, uhi) ||
            !candidates(j * a.cosPhi - i * a.sinPhi, vlo, vhi)) {
          continue;
        }
        for (int v = vlo; v <= vhi; ++v) {
          for (int u = ulo; u <= uhi; ++u) {
            if (removal.at(u, v) > largest) {
              return "block " + std::to_string(block) + ", angle " + std::to_string(a.degrees) +
                     ", point (" + std::to_string(i) + ", " + std::to_string(j) +
                     "): its sample at (" + std::to_string(u) + ", " + std::to_string(v) +
                     ") is above the bound";
            }
          }
        }
      }
    }
  }
  return {};
}

void prepareAverage(int averageStep) {
  if (averageStep >= 1 && angleCount(averageStep) <= kMostTabledAngles) {
    (void)tablesFor(averageStep);
  }
}

AverageRowAndPeak averagedRowAndPeak(const GridArray &removal, int averageStep) {
  if (averageStep < 1) {
    return {};
  }
  if (angleCount(averageStep) > kMostTabledAngles ||
      !std::all_of(removal.values.begin(), removal.values.end(),
                   [](double v) { return std::isfinite(v); })) {
    return wholeGrid(removal, averageStep);
  }
  const std::shared_ptr<const TurnTables> tables = tablesFor(averageStep);
  const TurnTables &t = *tables;
  const std::size_t angles = t.angles.size();
  AverageRowAndPeak out;
  double best = 0.0;
  BlockSums sums{};
  // The blocks whose first line is y = 0 first: they give the row and a first peak.
  const int rowBlocks = kGridHalf / kBlock;
  for (int bi = 0; bi < kBlocksPerSide; ++bi) {
    const int block = rowBlocks * kBlocksPerSide + bi;
    sumBlock(removal, t, block, sums);
    for (int p = 0; p < kBlock && blockStart(bi) + p <= kGridHalf; ++p) {
      out.row[static_cast<std::size_t>(blockStart(bi) + p + kGridHalf)] =
          sums[static_cast<std::size_t>(p)];
    }
    best = std::max(best, largestOf(sums, block, out.pointsSummed));
  }

  Buffers &buf = buffers();
  windowMaxima(removal, buf.across, buf.maxima);
  const double *maxima = buf.maxima.values.data();
  std::vector<Block> blocks;
  for (int block = 0; block < kBlockCount; ++block) {
    if (block / kBlocksPerSide == rowBlocks) {
      continue;
    }
    // Every sample of a point of the block is 0 or a removal of its window; the bound adds the
    // windows' largest values in the angles' order, so it is not below any point's sum.
    const std::int32_t *window = &t.window[static_cast<std::size_t>(block) * angles];
    double bound = 0.0;
    for (std::size_t k = 0; k < angles; ++k) {
      if (window[k] >= 0) {
        bound += std::max(0.0, maxima[window[k]]);
      }
    }
    if (bound >= best) {
      blocks.push_back({bound, block});
    }
  }
  std::sort(blocks.begin(), blocks.end(),
            [](const Block &a, const Block &b) { return a.bound > b.bound; });
  for (const Block &b : blocks) {
    if (b.bound < best) {
      break;
    }
    sumBlock(removal, t, b.block, sums);
    best = std::max(best, largestOf(sums, b.block, out.pointsSummed));
  }
  out.peak = best;
  return out;
}

} // namespace polishsim
