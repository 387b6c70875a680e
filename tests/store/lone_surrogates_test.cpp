// Lone surrogates escaped in the page's JSON text become U+FFFD; everything else stays as it is.
#include <gtest/gtest.h>

#include "store/lone_surrogates.h"

namespace brevlin {
namespace {

TEST(LoneSurrogates, OnlyEscapedHalvesOfAPairAreReplaced) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {R"({"a":"x\ud800y"})", R"({"a":"x\ufffdy"})"},
      {R"({"a":"\udc00"})", R"({"a":"\ufffd"})"},
      {R"({"a":"\uDBFF\u0041"})", R"({"a":"\ufffd\u0041"})"},
      {R"({"a":"\ude00\ud83d"})", R"({"a":"\ufffd\ufffd"})"},
      {R"({"a":"\ud800\ud800\udc00"})", R"({"a":"\ufffd\ud800\udc00"})"},
      {R"({"a":"\ud83d)", R"({"a":"\ufffd)"},
      {R"({"a":"\ud83d\ude00 \uD83D\uDE00"})", std::nullopt},
      {R"({"a":"\\ud800"})", std::nullopt},
      {R"({"a":"\\\ud800"})", R"({"a":"\\\ufffd"})"},
      {R"({"a":"\u00e9 \n \" \/"})", std::nullopt},
      {R"({"a":"\ud8"})", std::nullopt},
      {"{\"a\":\"caf\xC3\xA9\"}", std::nullopt},
      {"", std::nullopt},
      {"\\", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(with_lone_surrogates_replaced(text), expected) << text;
}

}  // namespace
}  // namespace brevlin
