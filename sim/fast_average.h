// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "common/polish_grid.h"

// The fast form of one angle of the full-circle average: the same sums as sampling every grid
// point with sampleRotated, bit for bit, with the angle's cosine and sine taken once and the
// grid lines spread over the machine's cores.
namespace polishsim {

// Adds to every element (i, j) of average the value of removal that the copy turned about the
// mirror's centre by the angle phi puts at (i * 0.005, j * 0.005): the nearest grid point of
// that point turned by -phi, or nothing when it lies outside the grid's square.
void addTurnedCopy(const GridArray &removal, double cosPhi, double sinPhi, GridArray &average);

// The cosine and sine of one angle of the average.
struct TurnAngle {
  double cosPhi = 1.0;
  double sinPhi = 0.0;
};

// The copies for several angles, added in their order: the same sums as one addTurnedCopy per
// angle, with the grid lines shared among the cores once for all of them.
void addTurnedCopies(const GridArray &removal, std::span<const TurnAngle> angles,
                     GridArray &average);

// Takes the angles of an average one by one and adds their turned copies a batch at a time: the
// same sums as one addTurnedCopy per angle in the order given. finish() adds what is left.
class TurnedCopies {
public:
  TurnedCopies(const GridArray &removal, GridArray &average)
      : m_removal(removal), m_average(average) {}

  void add(double cosPhi, double sinPhi);
  void finish();

private:
  const GridArray &m_removal;
  GridArray &m_average;
  std::array<TurnAngle, 60> m_angles{};
  std::size_t m_count = 0;
};

} // namespace polishsim
