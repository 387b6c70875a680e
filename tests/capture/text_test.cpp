#include "capture/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace brevlin::capture {
namespace {

TEST(DecodeUtf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\x80z", "a" + r + "z"},
      {"\xC0\x80", r + r},                  // overlong NUL
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xE2\x82", r},                      // cut short at the end
      {"\xF0\x9F\x98"
       "A",
       r + "A"},  // cut short before ASCII
      {"\xFF\xFE", r + r},
      {std::string("nul\0ok", 6), std::string("nul\0ok", 6)},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(decode_utf8_lossy(bytes), text) << bytes;
}

TEST(TextHelpers, TrimAndCaseInsensitiveComparison) {
  EXPECT_EQ(trim_space(" \t\r\n x y \f\v"), "x y");
  EXPECT_EQ(trim_space("   "), "");
  EXPECT_TRUE(equals_ignoring_ascii_case("Content-LENGTH", "content-length"));
  EXPECT_FALSE(equals_ignoring_ascii_case("\xC3\x89", "\xC3\xA9"));  // É and é are not ASCII
  EXPECT_FALSE(equals_ignoring_ascii_case("host", "hosts"));
  EXPECT_FALSE(equals_ignoring_ascii_case("[", "{"));  // 0x5B and 0x7B differ by the case bit only
}

}  // namespace
}  // namespace brevlin::capture
