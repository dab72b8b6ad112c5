#include "sim/fast_average.h"

#include <cmath>
#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "common/constants.h"

// Four grid points at a time where the processor can (chosen at run time); the arithmetic is the
// same lane by lane.
#if defined(__GNUC__) && defined(__x86_64__)
#define POLISHSIM_FAST_AVERAGE_AVX2 1
#include <immintrin.h>
#else
#define POLISHSIM_FAST_AVERAGE_AVX2 0
#endif

namespace polishsim {
namespace {

// Adding and taking away 1.5 * 2^52 rounds a double of magnitude below 2^51 to the nearest
// whole number, halves to even (the default rounding of the arithmetic), as roundHalfEven does.
constexpr double kRoundingShift = 6755399441055744.0;

double nearestWhole(double t) { return (t + kRoundingShift) - kRoundingShift; }

// The turned position is first taken as i cos + j sin (in grid steps), which differs from the
// defined expression by less than 1e-12 steps. Where that is farther than this margin from a
// half step and from the rim of the grid's square, both round to the same grid point and fall on
// the same side of the rim; elsewhere the defined expression itself decides.
constexpr double kMargin = 1e-9;
constexpr double kSafeFraction = 0.5 - kMargin;
constexpr double kSurelyInside = kGridHalf - kMargin;
constexpr double kSurelyOutside = kGridHalf + kMargin;

// sampleRotated's own arithmetic for the point (i, j).
double sampleExactly(const GridArray &removal, double cosPhi, double sinPhi, int i, int j) {
  const double x = i * kGridPitch;
  const double y = j * kGridPitch;
  const double u = (x * cosPhi + y * sinPhi) / kGridPitch;
  const double v = (y * cosPhi - x * sinPhi) / kGridPitch;
  if (u >= -kGridHalf && u <= kGridHalf && v >= -kGridHalf && v <= kGridHalf) {
    return removal.at(static_cast<int>(nearestWhole(u)), static_cast<int>(nearestWhole(v)));
  }
  return 0.0;
}

// The sum's share of one point: from i cos + j sin where that is safely decided, else exactly.
double sampleAt(const GridArray &removal, double cosPhi, double sinPhi, int i, int j, double uLine,
                double vLine) {
  const double u = i * cosPhi + uLine;
  const double v = vLine - i * sinPhi;
  const double ru = nearestWhole(u);
  const double rv = nearestWhole(v);
  const double au = std::abs(u);
  const double av = std::abs(v);
  if (std::abs(u - ru) < kSafeFraction && std::abs(v - rv) < kSafeFraction && au < kSurelyInside &&
      av < kSurelyInside) {
    return removal.values[gridIndex(static_cast<int>(ru), static_cast<int>(rv))];
  }
  if (au <= kSurelyOutside && av <= kSurelyOutside) {
    return sampleExactly(removal, cosPhi, sinPhi, i, j);
  }
  return 0.0;
}

#if POLISHSIM_FAST_AVERAGE_AVX2
// Four points at a time, the same arithmetic lane by lane; a block with a point near a half step
// or near the rim goes point by point.
__attribute__((target("avx2"))) void addLineAvx2(const GridArray &removal, double cosPhi,
                                                 double sinPhi, int j, double *line) {
  const double uLine = j * sinPhi;
  const double vLine = j * cosPhi;
  const __m256d c = _mm256_set1_pd(cosPhi);
  const __m256d s = _mm256_set1_pd(sinPhi);
  const __m256d uL = _mm256_set1_pd(uLine);
  const __m256d vL = _mm256_set1_pd(vLine);
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d safe = _mm256_set1_pd(kSafeFraction);
  const __m256d inside = _mm256_set1_pd(kSurelyInside);
  const __m256d outside = _mm256_set1_pd(kSurelyOutside);
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i half = _mm_set1_epi32(kGridHalf);
  const __m128i size = _mm_set1_epi32(kGridSize);
  const double *source = removal.values.data();
  int i = -kGridHalf;
  for (; i + 3 <= kGridHalf; i += 4) {
    const __m256d di = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(i), lanes));
    const __m256d u = _mm256_add_pd(_mm256_mul_pd(di, c), uL);
    const __m256d v = _mm256_sub_pd(vL, _mm256_mul_pd(di, s));
    const __m256d ru = _mm256_round_pd(u, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d rv = _mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d au = _mm256_and_pd(u, magnitude);
    const __m256d av = _mm256_and_pd(v, magnitude);
    const __m256d ok = _mm256_and_pd(
        _mm256_and_pd(
            _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(u, ru), magnitude), safe, _CMP_LT_OQ),
            _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(v, rv), magnitude), safe, _CMP_LT_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(au, inside, _CMP_LT_OQ),
                      _mm256_cmp_pd(av, inside, _CMP_LT_OQ)));
    const int okLanes = _mm256_movemask_pd(ok);
    double *at = line + i;
    if (okLanes == 0xF) {
      const __m128i index =
          _mm_add_epi32(_mm_add_epi32(_mm256_cvtpd_epi32(ru), half),
                        _mm_mullo_epi32(_mm_add_epi32(_mm256_cvtpd_epi32(rv), half), size));
      // Four plain loads: faster than a gather on processors that microcode it.
      alignas(16) int k[4];
      _mm_store_si128(reinterpret_cast<__m128i *>(k), index);
      const __m256d samples = _mm256_set_pd(source[k[3]], source[k[2]], source[k[1]], source[k[0]]);
      _mm256_storeu_pd(at, _mm256_add_pd(_mm256_loadu_pd(at), samples));
      continue;
    }
    const __m256d out = _mm256_or_pd(_mm256_cmp_pd(au, outside, _CMP_GT_OQ),
                                     _mm256_cmp_pd(av, outside, _CMP_GT_OQ));
    if (_mm256_movemask_pd(out) == 0xF) {
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      at[k] += sampleAt(removal, cosPhi, sinPhi, i + k, j, uLine, vLine);
    }
  }
  for (; i <= kGridHalf; ++i) {
    line[i] += sampleAt(removal, cosPhi, sinPhi, i, j, uLine, vLine);
  }
}
#endif

void addLine(const GridArray &removal, double cosPhi, double sinPhi, int j, double *line) {
#if POLISHSIM_FAST_AVERAGE_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    addLineAvx2(removal, cosPhi, sinPhi, j, line);
    return;
  }
#endif
  const double uLine = j * sinPhi;
  const double vLine = j * cosPhi;
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    line[i] += sampleAt(removal, cosPhi, sinPhi, i, j, uLine, vLine);
  }
}

} // namespace

void addTurnedCopy(const GridArray &removal, double cosPhi, double sinPhi, GridArray &average) {
  const TurnAngle angle{cosPhi, sinPhi};
  addTurnedCopies(removal, std::span<const TurnAngle>(&angle, 1), average);
}

void addTurnedCopies(const GridArray &removal, std::span<const TurnAngle> angles,
                     GridArray &average) {
  tbb::parallel_for(tbb::blocked_range<int>(-kGridHalf, kGridHalf + 1, 2),
                    [&](const tbb::blocked_range<int> &lines) {
                      for (int j = lines.begin(); j != lines.end(); ++j) {
                        double *line = &average.at(0, j);
                        for (const TurnAngle &angle : angles) {
                          addLine(removal, angle.cosPhi, angle.sinPhi, j, line);
                        }
                      }
                    });
}

void TurnedCopies::add(double cosPhi, double sinPhi) {
  m_angles[m_count++] = {cosPhi, sinPhi};
  if (m_count == m_angles.size()) {
    finish();
  }
}

void TurnedCopies::finish() {
  if (m_count > 0) {
    addTurnedCopies(m_removal, std::span<const TurnAngle>(m_angles.data(), m_count), m_average);
    m_count = 0;
  }
}

} // namespace polishsim
