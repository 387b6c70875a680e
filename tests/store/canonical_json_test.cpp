#include <gtest/gtest.h>

#include "store/canonical_json.h"
#include "store/json.h"

namespace brevlin {
namespace {

// The fast path may only say "canonical" when re-serialising would give the same text back;
// otherwise load_db would hand out text that differs from the parsed-and-written form.
TEST(CanonicalJson, AgreesWithParseAndWrite) {
  const char* texts[] = {
      R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
      R"({"b":1,"a":2})",          // unsorted
      R"({"a":1,"a":2})",          // duplicate key
      R"({"a": 1})",               // white space
      R"( {"a":1})",
      R"([1,2] )",
      R"("caf\u00e9")",            // written raw
      R"("a\/b")",                 // written without the escape
      R"("tab\tquote\"back\\")",
      R"("ctl\u0001")",
      "\"Gr\xc3\xbc\xc3\x9f" "e\"",
      "\"bad \xc3\"",              // broken UTF-8
      "\"over \xf4\x90\x80\x80\"", // beyond U+10FFFF
      "\"raw\ttab\"",              // control character inside a string is not JSON
      "0", "-0", "-12", "007", "1.0", "1.5", "0.1", "100.0", "1e2", "1E+2", "1e+21", "-0.0", "1.25e-7",
      "123456789012345678", "1234567890123456789012", "1.", ".5", "-", "1e",
      "true", "tru", "nul", "[]", "{}", "[", "{\"a\"}", "{\"a\":}", "[1,]",
      R"({"\u0062":1,"a":2})",     // escaped key: answered by the slow road
      R"({"a":{"b":{"c":[{"d":[1.5,-2,3e-3]}]}},"z":"Z"})",
  };
  for (const char* text : texts) {
    const Json parsed = Json::parse(text, nullptr, false);
    const bool round_trips = !parsed.is_discarded() && to_json_text(parsed) == text;
    // \u escapes are canonical for control characters but rare enough to take the slow road.
    const bool rare_form = std::string_view(text).find("\\u") != std::string_view::npos;
    EXPECT_EQ(is_canonical_json(text), round_trips && !rare_form) << text;
  }
}

// Sorting keys alone must give exactly what parsing and writing gives, or give up.
TEST(CanonicalJson, SortingKeysMatchesParseAndWrite) {
  struct Case {
    const char* text;
    bool sorted_alone;  // whether key sorting can do it without the parser
  };
  const Case cases[] = {
      {R"({"b":1,"a":2})", true},
      {R"({"id":"x","note":"caf\u00e9"})", false},
      {R"({"z":{"y":[{"b":true,"a":null}],"x":"s"},"a":[]})", true},
      {R"([{"b":1,"a":1.5},"t",3])", true},
      {R"({"a":1,"a":2})", false},          // the parser keeps the last
      {R"({"b":{"a":1,"a":2}})", false},
      {R"({"b":1, "a":2})", false},         // white space
      {R"({"n":1e-7})", false},             // written 1e-07
      {R"({"n":1e+21,"m":-0.5})", true},
      {R"("plain")", true},
      {"{\"k\":\"Gr\xc3\xbc\xc3\x9f" "e\"}", true},
      {"{\"k\":\"bad \xc3\"}", false},
      {"{\"a\":", false},
  };
  for (const auto& c : cases) {
    std::string out = "prefix";
    const bool sorted = append_canonical_json(c.text, out);
    EXPECT_EQ(sorted, c.sorted_alone) << c.text;
    if (sorted) {
      EXPECT_EQ(out, "prefix" + to_json_text(Json::parse(c.text))) << c.text;
    } else {
      EXPECT_EQ(out, "prefix") << c.text;
    }
  }
}

TEST(CanonicalJson, SplitsObjectsAndArrays) {
  std::vector<JsonMember> members;
  ASSERT_TRUE(split_json_object(R"({"b":[1,{"c":2}],"a":"x"})", members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].key, "b");
  EXPECT_EQ(members[0].value, R"([1,{"c":2}])");
  EXPECT_EQ(members[1].key, "a");
  EXPECT_EQ(members[1].value, R"("x")");
  EXPECT_FALSE(split_json_object("[1]", members));
  EXPECT_FALSE(split_json_object(R"({"a":1} )", members));

  std::vector<std::string_view> elements;
  ASSERT_TRUE(split_json_array(R"([{"a":1},2,"s",[]])", elements));
  EXPECT_EQ(elements, (std::vector<std::string_view>{R"({"a":1})", "2", R"("s")", "[]"}));
  ASSERT_TRUE(split_json_array("[]", elements));
  EXPECT_TRUE(elements.empty());
  EXPECT_FALSE(split_json_array("[1,]", elements));
}

TEST(CanonicalJson, DeepNestingTakesTheSlowRoad) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  EXPECT_FALSE(is_canonical_json(deep));
  const std::string shallow = std::string(100, '[') + std::string(100, ']');
  EXPECT_TRUE(is_canonical_json(shallow));
}

}  // namespace
}  // namespace brevlin
