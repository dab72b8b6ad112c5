// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/numbers.h"
#include "common/text_lines.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace polishsim {
namespace {

struct ReadCase {
  const char *text;
  double expected;
};

class ReadNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberTest, ReadsTheLeadingNumericPart) {
  EXPECT_DOUBLE_EQ(readNumber(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberTest,
    ::testing::Values(ReadCase{"0.05", 0.05}, ReadCase{"  -0.25abc", -0.25}, ReadCase{"+3", 3},
                      ReadCase{".5", 0.5}, ReadCase{"5.", 5}, ReadCase{"036", 36},
                      ReadCase{"1.5e2x", 150}, ReadCase{"2E-3", 0.002}, ReadCase{"7e", 7},
                      ReadCase{"7e+", 7}, ReadCase{"Text11", 0}, ReadCase{"", 0}, ReadCase{"-", 0},
                      ReadCase{".", 0}, ReadCase{"1,5", 1}, ReadCase{"\t 12", 12},
                      ReadCase{"0.1234567", 0.1234567}, ReadCase{"1e-400", 0}));

struct LeadingCase {
  const char *text;
  bool hasNumber;
};

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase> {};

// Whether a text holds a number at all, as readNumber reads one: its callers take their default
// where it does not, rather than readNumber's 0.
TEST_P(LeadingNumberTest, SaysWhetherReadNumberFindsANumber) {
  EXPECT_EQ(hasLeadingNumber(GetParam().text), GetParam().hasNumber) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumberTest,
                         ::testing::Values(LeadingCase{"0", true}, LeadingCase{"  -0.25abc", true},
                                           LeadingCase{"+.5e3", true}, LeadingCase{"5.", true},
                                           LeadingCase{"\t 12", true}, LeadingCase{".5", true},
                                           LeadingCase{"", false}, LeadingCase{"-", false},
                                           LeadingCase{".", false}, LeadingCase{"..5", false},
                                           LeadingCase{"- 5", false}, LeadingCase{"e5", false},
                                           LeadingCase{"Text11", false},
                                           LeadingCase{"+-1", false}));

TEST(ReadNumber, OverflowReadsAsInfinityWithItsSign) {
  EXPECT_EQ(readNumber("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(readNumber("-1e400"), -std::numeric_limits<double>::infinity());
}

TEST(ReadNumber, NamesOfNonFiniteValuesAreNotNumbers) {
  EXPECT_EQ(readNumber("nan"), 0.0);
  EXPECT_EQ(readNumber("inf"), 0.0);
}

struct RoundCase {
  double value;
  int expected;
};

class RoundingTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundingTest, RoundsHalfToEven) {
  EXPECT_EQ(toInt16(GetParam().value), GetParam().expected) << GetParam().value;
  EXPECT_EQ(toInt32(GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, RoundingTest,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                                           RoundCase{-0.5, 0}, RoundCase{-1.5, -2},
                                           RoundCase{-2.5, -2}, RoundCase{2.4999, 2},
                                           RoundCase{2.5001, 3}, RoundCase{127.5, 128},
                                           RoundCase{128.5, 128}, RoundCase{-3.7, -4}));

TEST(Rounding, SixteenBitConversionSaturates) {
  EXPECT_EQ(toInt16(32767.4), 32767);
  EXPECT_EQ(toInt16(32767.5), 32767);
  EXPECT_EQ(toInt16(1e300), 32767);
  EXPECT_EQ(toInt16(-1e300), -32768);
  EXPECT_EQ(toInt16(std::numeric_limits<double>::infinity()), 32767);
  EXPECT_EQ(toInt16(-std::numeric_limits<double>::infinity()), -32768);
  EXPECT_EQ(toInt16(std::nan("")), 0);
}

TEST(Rounding, ThirtyTwoBitConversionSaturates) {
  EXPECT_EQ(toInt32(3e9), 2147483647);
  EXPECT_EQ(toInt32(-3e9), -2147483647 - 1);
  EXPECT_EQ(toInt32(40000.5), 40000);
  EXPECT_EQ(toInt32(std::nan("")), 0);
}

struct FormatCase {
  double value;
  const char *pattern;
  const char *expected;
};

class FormatPatternTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatPatternTest, WritesTheDigitPattern) {
  EXPECT_EQ(formatPattern(GetParam().value, GetParam().pattern), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatPatternTest,
    ::testing::Values(FormatCase{1, "00", "01"}, FormatCase{12, "00", "12"},
                      FormatCase{123, "00", "123"}, FormatCase{9, "00", "09"},
                      FormatCase{0.485, "0.000", "0.485"}, FormatCase{0.5, "0.000", "0.500"},
                      FormatCase{1.569134, "000.000000", "001.569134"},
                      FormatCase{-0.25, "0.000", "-0.250"}, FormatCase{2000, "0000.00", "2000.00"},
                      FormatCase{3.14159, "000.0000", "003.1416"},
                      FormatCase{-12.5, "000.0000", "-012.5000"},
                      FormatCase{0.1, "0000.00000000000000", "0000.10000000000000"},
                      FormatCase{-0.0001, "0.000", "0.000"}, FormatCase{7, "0", "7"},
                      FormatCase{0.1234567, "000.000000", "000.123457"}, FormatCase{2.5, "0", "2"},
                      FormatCase{1e20, "0.0", "100000000000000000000.0"},
                      // Beyond 15 significant digits the value's 15 digits are padded with zeros.
                      FormatCase{-6690.441406, "0000.00000000000000", "-6690.44140600000000"},
                      FormatCase{0.785398, "000.000000000000000", "000.785398000000000"},
                      FormatCase{1.0 / 3.0, "0.0000000000000000", "0.3333333333333330"},
                      FormatCase{123456789.125, "0.0000000", "123456789.1250000"}));

TEST(FormatPattern, NonFiniteValuesHaveNames) {
  EXPECT_EQ(formatPattern(std::numeric_limits<double>::infinity(), "0.000"), "Inf");
  EXPECT_EQ(formatPattern(-std::numeric_limits<double>::infinity(), "0.000"), "-Inf");
  EXPECT_EQ(formatPattern(std::nan(""), "0.000"), "NaN");
}

class FormatShortTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatShortTest, WritesTheSettingsShortForm) {
  EXPECT_EQ(formatShort(GetParam().value, GetParam().pattern), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatShortTest,
    ::testing::Values(FormatCase{0.25, "000.000000", " .25"},
                      FormatCase{-0.05, "000.000000", "-.05"}, FormatCase{12, "000.0", " 12"},
                      FormatCase{0, "000", " 0"}, FormatCase{-1, "000", "-1"},
                      FormatCase{1, "000", " 1"}, FormatCase{-0.25, "000.000000", "-.25"},
                      FormatCase{0.1234567, "000.000000", " .123457"},
                      FormatCase{150.25, "000.0", " 150.2"},
                      FormatCase{-0.0000001, "000.000000", " 0"}, FormatCase{350, "000", " 350"},
                      FormatCase{-12.75, "000.0", "-12.8"}));

struct GeneralCase {
  double value;
  const char *expected;
};

class FormatGeneralTest : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneralTest, WritesFifteenSignificantDigits) {
  EXPECT_EQ(formatGeneral(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatGeneralTest,
    ::testing::Values(GeneralCase{0.05 + 0.01, "0.06"}, GeneralCase{0 - 0.01, "-0.01"},
                      GeneralCase{1 + 1, "2"}, GeneralCase{0.5, "0.5"}, GeneralCase{0, "0"},
                      GeneralCase{-0.05 + 0.01, "-0.04"}, GeneralCase{0.55, "0.55"},
                      GeneralCase{1e-5, "1E-05"},
                      GeneralCase{123456789012345678.0, "1.23456789012346E+17"},
                      GeneralCase{0.1 + 0.2, "0.3"}));

// The strict reader of whole-text values: a number and nothing else, or nothing.
TEST(ReadStrictNumber, TakesOneWholeNumberAndRefusesEverythingElse) {
  const std::pair<const char *, std::optional<double>> cases[] = {{"0.35", 0.35},
                                                                  {" -2.5e-3 ", -2.5e-3},
                                                                  {"+4", 4.0},
                                                                  {".5", 0.5},
                                                                  {"5.", 5.0},
                                                                  {"1E3", 1000.0},
                                                                  {"0.3.5", std::nullopt},
                                                                  {"..5", std::nullopt},
                                                                  {"1e", std::nullopt},
                                                                  {"1e+", std::nullopt},
                                                                  {"", std::nullopt},
                                                                  {"-", std::nullopt},
                                                                  {"1,5", std::nullopt},
                                                                  {"0x10", std::nullopt},
                                                                  {"inf", std::nullopt},
                                                                  {"nan", std::nullopt},
                                                                  {"1e999", std::nullopt},
                                                                  {"3 4", std::nullopt},
                                                                  {"--1", std::nullopt},
                                                                  {"12abc", std::nullopt}};
  for (const auto &[text, value] : cases) {
    EXPECT_EQ(readStrictNumber(text), value) << '"' << text << '"';
  }
}

// Lines of a text whatever ends them, every line counted.
TEST(TextLines, EveryLineEndAndEveryLineCounts) {
  const std::pair<std::string_view, std::vector<std::string_view>> cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\n\nb", {"a", "", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\n\r\nb\n\rc", {"a", "", "b", "", "c"}},
      {"", {}},
      {"\n", {""}},
  };
  for (const auto &[text, expected] : cases) {
    TextLines lines(text);
    std::vector<std::string_view> got;
    for (std::string_view line; lines.next(line);) {
      got.push_back(line);
      EXPECT_EQ(lines.number(), static_cast<int>(got.size()));
    }
    EXPECT_EQ(got, expected) << testing::PrintToString(std::string(text));
  }
}

} // namespace
} // namespace polishsim
