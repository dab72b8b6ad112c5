// SPDX-License-Identifier: GPL-3.0-or-later

// Computes the twenty built-in pressure tables with the coefficient calculation (answering Yes
// to every convergence question) and writes them as a C++ data source.
//
//   polishsim-gen-pressure-tables [output.cpp]
//   polishsim-gen-pressure-tables --check
//
// Without an argument the source goes to standard output. With --check nothing is written: the
// exit status is 0 when the stored data equals what the calculation gives now, 1 otherwise. A
// summary per table (time, rows that missed the force tolerance, rows taken from the fallback) goes
// to standard error.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pressure/builtin_tables.h"

namespace {

using polishsim::BuiltinTableRecipe;
using polishsim::GeneratedTable;

// 17 significant digits: every double reads back exactly.
std::string exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string rowList(const std::vector<int> &rows) {
  std::string s;
  for (int r : rows) {
    if (!s.empty()) {
      s.push_back(',');
    }
    s.append(std::to_string(r));
  }
  return s.empty() ? "-" : s;
}

void writeArray(std::ostream &out, const char *name, const std::vector<GeneratedTable> &tables,
                std::span<const BuiltinTableRecipe> recipes, bool slopes) {
  out << "constexpr double " << name << "[] = {\n";
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const BuiltinTableRecipe &r = recipes[t];
    out << "    // "
        << (r.mot && r.tot ? "MOT and TOT"
            : r.mot        ? "MOT"
                           : "TOT")
        << " " << exact(r.radius) << ", rows 0.." << r.lastRow << "\n";
    const std::vector<double> &v = slopes ? tables[t].a : tables[t].b;
    for (double x : v) {
      out << "    " << exact(x) << ",\n";
    }
  }
  out << "};\n\n";
}

} // namespace

int main(int argc, char **argv) {
  const auto recipes = polishsim::builtinTableRecipes();
  std::vector<GeneratedTable> tables(recipes.size());
  std::vector<double> seconds(recipes.size());
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (std::size_t t = 0; t < recipes.size(); ++t) {
    workers.emplace_back([&, t] {
      const auto t0 = std::chrono::steady_clock::now();
      tables[t] = polishsim::generateBuiltinTable(recipes[t]);
      seconds[t] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    });
  }
  for (auto &w : workers) {
    w.join();
  }
  const double total =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  for (std::size_t t = 0; t < recipes.size(); ++t) {
    const BuiltinTableRecipe &r = recipes[t];
    std::fprintf(stderr, "%-11s %.2f rows 0..%-3d %7.2f s  unconverged: %s  fallback: %s\n",
                 r.mot && r.tot ? "MOT+TOT"
                 : r.mot        ? "MOT"
                                : "TOT",
                 r.radius, r.lastRow, seconds[t], rowList(tables[t].unconverged).c_str(),
                 rowList(tables[t].fallback).c_str());
  }
  std::fprintf(stderr, "all tables: %.2f s wall\n", total);
  for (std::size_t t = 0; t < recipes.size(); ++t) {
    if (!tables[t].complete) {
      std::fprintf(stderr, "table %.2f stopped early without a fallback: nothing written\n",
                   recipes[t].radius);
      return 1;
    }
  }

  if (argc > 1 && std::string(argv[1]) == "--check") {
    const auto stored = polishsim::builtinPressureTables();
    int differences = 0;
    for (std::size_t t = 0; t < recipes.size(); ++t) {
      const bool sameSize = t < stored.size() && stored[t].a.size() == tables[t].a.size();
      for (std::size_t k = 0; k < tables[t].a.size(); ++k) {
        if (!sameSize || stored[t].a[k] != tables[t].a[k] || stored[t].b[k] != tables[t].b[k]) {
          std::fprintf(stderr, "table %.2f %s row %zu differs\n", recipes[t].radius,
                       recipes[t].mot ? "MOT" : "TOT", k);
          ++differences;
        }
      }
    }
    std::fprintf(stderr, "%d rows differ from the stored data\n", differences);
    return differences == 0 ? 0 : 1;
  }

  std::ostringstream out;
  out << "// Coefficients of the built-in pressure tables, written by "
         "polishsim-gen-pressure-tables.\n"
         "// Do not edit by hand: run the generator and replace this file.\n"
         "#include \"pressure/builtin_tables_data.h\"\n\n"
         "namespace polishsim {\nnamespace {\n\n";
  writeArray(out, "kSlopes", tables, recipes, true);
  writeArray(out, "kIntercepts", tables, recipes, false);
  out << "} // namespace\n\n"
         "std::span<const double> builtinTableSlopes() { return kSlopes; }\n"
         "std::span<const double> builtinTableIntercepts() { return kIntercepts; }\n\n"
         "} // namespace polishsim\n";
  if (argc > 1) {
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 1;
    }
  } else {
    std::cout << out.str();
  }
  return 0;
}
