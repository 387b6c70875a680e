// The quick reader of flat JSON objects gives exactly what the general reader gives, or
// nothing (and the caller falls back); it never accepts what the general reader refuses.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "store/flat_json.h"

namespace brevlin {
namespace {

// Two readings agree when both refused the text or both read the same value (a discarded
// value equals nothing, itself included).
bool same(const Json& a, const Json& b) { return a.is_discarded() ? b.is_discarded() : a == b; }

// Texts the quick reader must read itself, each compared with the general reader.
TEST(FlatJson, ReadsFlatObjectsAsTheGeneralReaderDoes) {
  const std::string cases[] = {
      "{}",
      " { } ",
      R"({"key":"k","kind":"invoke","name":"save_db","args":"{\"data\":\"{\\\"a\\\":1}\"}"})",
      R"({"a":true,"b":false,"c":null,"d":-12,"e":3.5e2,"f":0,"g":18446744073709551615,"h":-0.0})",
      "{\"esc\":\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t\"}",
      R"({"u":"\u0041\u00e9\u20ac\ud83d\ude00\u0000x"})",
      "{\"raw\":\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xed\x9f\xbf\"}",
      "{\n  \"spaced\" :\t\"out\" ,\r\n \"n\" : 1 }",
      R"({"dup":"first","other":1,"dup":"last"})",
      R"({"":""})",
  };
  for (const auto& text : cases) {
    const auto quick = parse_flat_object(text);
    ASSERT_TRUE(quick.has_value()) << text;
    EXPECT_EQ(*quick, Json::parse(text)) << text;
  }
  EXPECT_EQ(parse_flat_object(R"({"dup":"first","dup":"last"})")->at("dup"), "last");
}

// Everything else is left to the general reader, which settles errors and nesting.
TEST(FlatJson, LeavesOtherFormsAndErrorsToTheGeneralReader) {
  const std::string cases[] = {
      "",
      "[]",
      "\"text\"",
      R"({"nested":{"a":1}})",
      R"({"list":[1]})",
      R"({"a":1,})",
      R"({"a":1} x)",
      R"({"a":1)",
      R"({"a" 1})",
      R"({a:1})",
      R"({"a":"open)",
      R"({"a":tru})",
      R"({"a":01})",
      R"({"a":1.})",
      R"({"a":-})",
      R"({"a":"\x"})",
      R"({"a":"\u12G4"})",
      R"({"a":"\ud83d"})",
      R"({"a":"\ud83dx"})",
      R"({"a":"\ude00"})",
      R"({"a":"\ud83d\u0041"})",
      "{\"a\":\"tab\there\"}",
      "{\"a\":\"\xc0\xaf\"}",          // overlong
      "{\"a\":\"\xed\xa0\x80\"}",      // an encoded surrogate
      "{\"a\":\"\xf4\x90\x80\x80\"}",  // beyond U+10FFFF
      "{\"a\":\"\xe2\x82\"}",          // cut short
      "{\"a\":\"\xff\"}",
  };
  for (const auto& text : cases) {
    EXPECT_FALSE(parse_flat_object(text).has_value()) << text;
    const Json general = parse_json_or_discarded(text);
    EXPECT_TRUE(same(parse_object_quickly(text), general)) << text;
  }
}

// Random flat objects, strings of any bytes and escapes among them: whatever the quick
// reader accepts, the general reader reads the same, and what it refuses the general one
// refuses too or reads as something other than a flat object.
TEST(FlatJson, AgreesWithTheGeneralReaderOnRandomTexts) {
  std::mt19937 random(7);
  const std::string pieces[] = {"a", "\\\"", "\\\\", "\\n", "\\u00e9", "\\ud83d\\ude00", "\xc3\xa9", "\xe2\x82\xac",
                                "\xf0\x9f\x98\x80", "\\ud800", "\xff", "\x01", "\\q", " ", "}", "\"", ",", ":"};
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = "{";
    const int members = static_cast<int>(random() % 4);
    for (int m = 0; m < members; ++m) {
      if (m > 0) text += ',';
      text += "\"k" + std::to_string(random() % 3) + "\":";
      if (random() % 4 == 0) {
        text += std::to_string(static_cast<int>(random() % 2000) - 1000);
        continue;
      }
      text += '"';
      const int length = static_cast<int>(random() % 8);
      for (int i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
      text += '"';
    }
    text += '}';
    const Json general = parse_json_or_discarded(text);
    const auto quick = parse_flat_object(text);
    if (quick) {
      ++accepted;
      EXPECT_TRUE(same(*quick, general)) << text;
    }
    EXPECT_TRUE(same(parse_object_quickly(text), general)) << text;
  }
  EXPECT_GT(accepted, 300);  // the quick road is taken, not only the fallback
}

TEST(FlatJson, ReadsTheLeadingMembersAlone) {
  // What follows the wanted members is not read, so it may be anything.
  const auto head = read_leading_members(R"({"key":"k","kind":"invoke","name":"save_db","args":[oops)",
                                         {"key", "kind", "name"});
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(*head, (Json{{"key", "k"}, {"kind", "invoke"}, {"name", "save_db"}}));
  EXPECT_EQ(*read_leading_members(R"({"args":"x","key":"k"})", {"key"}), Json::object());
  EXPECT_EQ(*read_leading_members(R"({"key":"k"})", {"key", "name"}), (Json{{"key", "k"}}));
  EXPECT_FALSE(read_leading_members(R"({"key":{"nested":1}})", {"key"}).has_value());
  EXPECT_FALSE(read_leading_members("not json", {"key"}).has_value());
}

}  // namespace
}  // namespace brevlin
