// A large reply text is deflated so that inflating it gives back exactly its bytes; anything
// else goes as it is.
#include <gtest/gtest.h>

#include <string>

#include "shell/dispatch/reply_deflate.h"
#include "support/inflate.h"

namespace brevlin {
namespace {

using testing::inflate_raw;

// Mostly ASCII JSON with text beyond it: two- to four-byte characters, and U+2028.
std::string data_set_text(std::size_t at_least) {
  std::string text = "{\"entries\":[";
  for (int i = 0; text.size() < at_least; ++i) {
    if (i > 0) text += ',';
    text += "{\"id\":\"e" + std::to_string(i) + "\",\"note\":\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x80\xA8 #" +
            std::to_string(i * 7919 % 1000) + "\"}";
  }
  return text + "]}";
}

TEST(DeflateLargeText, ALargeTextInflatesToItsOwnBytes) {
  for (const std::size_t size : {kDeflatedReplyBytes, std::size_t{8} << 20}) {
    const std::string text = data_set_text(size);
    const Json deflated = deflate_large_text(Json(text));
    ASSERT_TRUE(deflated.is_binary()) << size;
    const auto& bytes = deflated.get_binary();
    EXPECT_LT(bytes.size(), text.size() / 2) << size;
    const auto back = inflate_raw(std::string(bytes.begin(), bytes.end()), text.size() + 1);
    ASSERT_TRUE(back.has_value()) << size;
    EXPECT_EQ(*back, text) << size;
  }
}

TEST(DeflateLargeText, OtherValuesGoAsTheyAre) {
  const std::string short_text = data_set_text(kDeflatedReplyBytes - 100).substr(0, kDeflatedReplyBytes - 1);
  // Bytes that do not repeat do not shrink: sent deflated they would only cost the page.
  std::string noise(kDeflatedReplyBytes + 1, '\0');
  std::uint32_t state = 12345;
  for (char& c : noise) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  const Json large_object = Json{{"text", data_set_text(kDeflatedReplyBytes)}};
  for (const Json& value : {Json(short_text), Json(noise), large_object, Json(), Json("")}) {
    EXPECT_EQ(deflate_large_text(value), value);
  }
}

}  // namespace
}  // namespace brevlin
