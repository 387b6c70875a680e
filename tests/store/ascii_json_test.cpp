// JSON text for the page's engine: every character past ASCII becomes an escape that reads
// back as the same character, and nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/ascii_json.h"
#include "store/json.h"

namespace brevlin {
namespace {

TEST(AsciiJson, EscapesEachCharacterPastAsciiAndLeavesTheRest) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"a":"plain \n \" \\u00e9"})", R"({"a":"plain \n \" \\u00e9"})"},
      {"{\"a\":\"caf\xC3\xA9\"}", R"({"a":"caf\u00e9"})"},
      {"{\"\xE2\x82\xB9\":\"\xE2\x80\xA8\"}", R"({"\u20b9":"\u2028"})"},
      {"[\"\xF0\x9F\x98\x80!\"]", R"(["\ud83d\ude00!"])"},
      {"[\"\xF4\x8F\xBF\xBF\"]", R"(["\udbff\udfff"])"},
      // Bytes that start no well-formed sequence stay for the reader to judge: a stray
      // continuation byte, a cut sequence, an overlong form and an encoded surrogate.
      {"[\"\x80\"]", "[\"\x80\"]"},
      {"[\"\xE2\x82\"]", "[\"\xE2\x82\"]"},
      {"[\"\xC0\xAF\"]", "[\"\xC0\xAF\"]"},
      {"[\"\xED\xA0\x80\"]", "[\"\xED\xA0\x80\"]"},
      {"\xC3", "\xC3"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ascii_json(text), expected) << text;
}

TEST(AsciiJson, ReadsBackAsTheSameValue) {
  const std::string text =
      "{\"clients\":[{\"id\":\"c1\",\"name\":\"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x93\x8E\"}],"
      "\"settings\":{\"currency\":\"\xE2\x82\xB9\",\"note\":\"line\\nnext \xE4\xB8\xAD\xE6\x96\x87\"}}";
  const std::string ascii = ascii_json(text);
  EXPECT_TRUE(std::all_of(ascii.begin(), ascii.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_EQ(Json::parse(ascii), Json::parse(text));
}

}  // namespace
}  // namespace brevlin
