// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figure/figure_analysis.h"

// Plain-text files of a measured mirror: Foucault readings of a Couder mask, a radial profile,
// or rotationally symmetric Zernike terms. Lines starting with '#' or ';' are comments,
// "key = value" lines give the header, the other lines hold numbers separated by blanks, tabs
// or commas, with '.' as the decimal point. The text must be UTF-8.
namespace polishsim {

enum class MeasuredFormat { Foucault, Profile, Zernike };
enum class ValueUnits { Nanometre, Micrometre, Millimetre, Waves };
// A wavefront error is twice the surface error (reflection).
enum class ErrorKind { Surface, Wavefront };
// Paraboloid: the values are the error against the paraboloid of R; Sag: absolute heights.
enum class ProfileReference { Paraboloid, Sag };
enum class ZernikeNumbering { Fringe, Noll };
// How knife-edge readings become a surface. Field: as the field's reduction programs do, every
// zone's reading is the foot of the normal at its zone radius, linear in h² between zones, and
// the surface is integrated from it; Smooth: the slope errors fitted by a three-term polynomial.
enum class ReductionMethod { Field, Smooth };

// The reading error of a knife-edge reading when the file does not say (a bench micrometer's
// step), mm.
inline constexpr double kDefaultReadingError = 0.01;

// One zone of a Couder mask: edges in mm of the mirror, the knife-edge reading in mm (any zero
// point), and the line of the file it came from.
struct FoucaultZone {
  double inner = 0;
  double outer = 0;
  double reading = 0;
  int line = 0;
};

// One point of a radial profile: radius in mm, value in the file's units.
struct ProfilePoint {
  double r = 0;
  double value = 0;
  int line = 0;
};

// One rotationally symmetric Zernike term: its radial degree n (0, 2, 4, ...), whether it is
// normalised (Noll: factor sqrt(n + 1)), its coefficient in the file's units.
struct ZernikeTerm {
  std::string name;
  int degree = 0;
  bool normalised = false;
  double value = 0;
  int line = 0;
};

// What a measured-mirror file says, checked line by line.
struct MeasuredMirror {
  MeasuredFormat format = MeasuredFormat::Foucault;
  double diameter = 0; // mm
  double radius = 0;   // radius of curvature at the centre, mm
  // Foucault readings.
  bool fixedSource = false;
  ZoneRadiusRule zoneRadius = ZoneRadiusRule::Mean;
  ReductionMethod reduction = ReductionMethod::Field;
  // One standard deviation of each reading as read, mm (independent readings).
  double readingError = kDefaultReadingError;
  std::vector<FoucaultZone> zones;
  // Profile and Zernike terms.
  ValueUnits units = ValueUnits::Millimetre;
  double wavelength = 0; // nm, for units = waves
  ErrorKind kind = ErrorKind::Surface;
  ProfileReference reference = ProfileReference::Paraboloid;
  std::vector<ProfilePoint> points;
  ZernikeNumbering numbering = ZernikeNumbering::Fringe;
  std::vector<ZernikeTerm> terms; // piston and tilt already dropped
};

// A reading: the mirror, or the problem (Japanese, naming the line) and no mirror.
struct MeasuredRead {
  std::optional<MeasuredMirror> mirror;
  std::string problem;
};

// The largest file read, in bytes (a measured mirror needs a few kilobytes).
inline constexpr std::size_t kMeasuredFileMaxBytes = std::size_t{4} * 1024 * 1024;

// Parses the bytes of a measured-mirror file.
MeasuredRead parseMeasuredMirror(std::string_view bytes);

// Reads a file (only reads it); a missing, unreadable or too large file is a problem. The path
// is named in every problem.
MeasuredRead readMeasuredMirror(const std::filesystem::path &path);

// Millimetres per unit of a value (units = waves: the wavelength in nm / 1e6), halved for a
// wavefront error.
double surfaceMillimetresPerUnit(const MeasuredMirror &mirror);

} // namespace polishsim
