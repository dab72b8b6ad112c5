#include "sim/fast_average.h"

#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "common/constants.h"

namespace polishsim {
namespace {

// Adding and taking away 1.5 * 2^52 rounds a double of magnitude below 2^51 to the nearest
// whole number, halves to even (the default rounding of the arithmetic), as roundHalfEven does.
constexpr double kRoundingShift = 6755399441055744.0;

int nearestIndex(double t) { return static_cast<int>((t + kRoundingShift) - kRoundingShift); }

void addLine(const GridArray &removal, double cosPhi, double sinPhi, int j, double *line) {
  const double y = j * kGridPitch;
  const double *source = removal.values.data();
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    const double x = i * kGridPitch;
    const double u = (x * cosPhi + y * sinPhi) / kGridPitch;
    const double v = (y * cosPhi - x * sinPhi) / kGridPitch;
    if (u >= -kGridHalf && u <= kGridHalf && v >= -kGridHalf && v <= kGridHalf) {
      line[i] += source[gridIndex(nearestIndex(u), nearestIndex(v))];
    }
  }
}

} // namespace

void addTurnedCopy(const GridArray &removal, double cosPhi, double sinPhi, GridArray &average) {
  tbb::parallel_for(tbb::blocked_range<int>(-kGridHalf, kGridHalf + 1, 4),
                    [&](const tbb::blocked_range<int> &lines) {
                      for (int j = lines.begin(); j != lines.end(); ++j) {
                        addLine(removal, cosPhi, sinPhi, j, &average.at(0, j));
                      }
                    });
}

} // namespace polishsim
