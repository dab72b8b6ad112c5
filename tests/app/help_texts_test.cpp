// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/help_texts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "help_lines.inc"

namespace polishsim {
namespace {

// Splits a text at CR LF; the text must end with CR LF (the last line has one too).
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find("\r\n");
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "text after the last CR LF: [" << text << "]";
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

struct HelpCase {
  const char *name;
  std::string_view (*text)();
  const char *const *expected;
  std::size_t count;
};

class HelpTextTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpTextTest, EveryLineAsListedEachFollowedByCrLf) {
  const HelpCase &c = GetParam();
  const std::string_view text = c.text();
  ASSERT_TRUE(text.ends_with("\r\n"));
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(lines.size(), c.count);
  for (std::size_t i = 0; i < c.count; ++i) {
    EXPECT_EQ(lines[i], c.expected[i]) << "line " << i + 1;
    EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos) << "line " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HelpTextTest,
    ::testing::Values(HelpCase{"help2", helpText1, kHelp1Lines, std::size(kHelp1Lines)},
                      HelpCase{"help21", helpText2, kHelp2Lines, std::size(kHelp2Lines)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HelpText, CountsAndTheLinesThatAreEasyToGetWrong) {
  // 103 lines, and two more on the balanced pressure model.
  EXPECT_EQ(linesOf(helpText1()).size(), 105u);
  EXPECT_EQ(linesOf(helpText2()).size(), 54u);
  const auto one = linesOf(helpText1());
  EXPECT_EQ(one.front(), "\u3000");
  EXPECT_EQ(one[20], "");
  // Two ASCII blanks, then an ideographic space, then ASCII blanks before "MOT:".
  EXPECT_EQ(one[57], "  \u3000                MOT:\u30000.50 0.49 0.48 0.45 0.40 0.35 0.30 0.25 "
                     "0.20 0.15 0.10");
  EXPECT_NE(one[97].find("C:\\abc.xls"), std::string::npos);
  EXPECT_TRUE(helpText1().ends_with("できません。\r\n"));
  // The second text ends with an empty line: two CR LF pairs.
  EXPECT_TRUE(helpText2().ends_with("\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\r\n\r\n"));
  EXPECT_FALSE(helpText1().ends_with("\r\n\r\n"));
}

} // namespace
} // namespace polishsim
