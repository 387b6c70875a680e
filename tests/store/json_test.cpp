#include <gtest/gtest.h>

#include "store/json.h"

namespace brevlin {
namespace {

// Text that is not JSON is an error value with the reader's reason and its position, never an
// exception; a number too large for a double is such text too.
TEST(ParseJson, RefusedTextIsAnErrorWithItsPosition) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"a\":", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal "
                  "at line 1 column 6"},
      {"[1,\n2,]", "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal "
                   "at line 2 column 3"},
      {"{\"a\":1e400}", "number overflow parsing '1e400' at line 1 column 10"},
      {"[0,\n -1e309 ]", "number overflow parsing '-1e309' at line 2 column 7"},
  };
  for (const auto& [text, error] : cases) {
    Result<Json> parsed = fail("not run");
    EXPECT_NO_THROW(parsed = parse_json(text)) << text;
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error(), error) << text;
  }
  EXPECT_EQ(*parse_json("[1e308]"), Json::array({1e308}));
}

}  // namespace
}  // namespace brevlin
