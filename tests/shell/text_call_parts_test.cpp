// A text call sent as parts: which part headers are read, and how parts become one call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "shell/page_script.h"
#include "shell/text_call_parts.h"

namespace {

// Allocations of this thread while `counting`: the executable's operator new counts them
// (and allocates as the default one does, with malloc, which the default delete frees).
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* at = std::malloc(size == 0 ? 1 : size)) return at;
  throw std::bad_alloc();
}

namespace brevlin::shell {
namespace {

TEST(TextPartHeader, ReadsOnlyDecimalPlacesOfACallOfTwoOrMore) {
  const auto part = parse_text_part("7/1/3");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->call, 7u);
  EXPECT_EQ(part->index, 1u);
  EXPECT_EQ(part->count, 3u);
  EXPECT_TRUE(parse_text_part("18446744073709551615/0/2"));
  for (const char* header : {"", "7", "7/1", "7/1/", "/1/3", "7//3", "7/3/3", "7/0/1", "7/0/0", "7/1/3/4", "7/-1/3",
                             "7/+1/3", " 7/1/3", "7/1/3 ", "7/0x1/3", "a/1/3", "18446744073709551616/0/2"}) {
    EXPECT_FALSE(parse_text_part(header)) << header;
  }
}

TextCall part(std::string text, std::string command = "save_db", std::string argument = "data") {
  return {"secret", std::move(command), std::move(argument), std::move(text)};
}

TEST(TextCallParts, PutsPartsInOrderTogetherIntoOneCall) {
  TextCallParts parts;
  auto first = parts.add({1, 0, 3}, part("{\"a\":"));
  ASSERT_TRUE(first);
  EXPECT_FALSE(*first);
  auto second = parts.add({1, 1, 3}, part("\"caf\xC3"));
  ASSERT_TRUE(second);
  EXPECT_FALSE(*second);
  // A character's bytes may be split between parts: only the whole text is read as UTF-8.
  auto last = parts.add({1, 2, 3}, part("\xA9\"}"));
  ASSERT_TRUE(last);
  ASSERT_TRUE(*last);
  EXPECT_EQ((*last)->text, "{\"a\":\"caf\xC3\xA9\"}");
  EXPECT_EQ((*last)->command, "save_db");
  EXPECT_EQ((*last)->argument, "data");
  EXPECT_EQ((*last)->key, "secret");
  // The finished call is gone: a further part of it belongs to nothing.
  auto late = parts.add({1, 2, 3}, part("x"));
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), "malformed bridge message");
}

// Each case starts a call with {call 1, part 0 of 3} and then sends one wrong part, which drops
// the call: its rightful next part is refused too.
// Only the first part of a call allocates: the later ones are copied into room taken for the
// whole text at once, so the window's thread never copies what has already arrived.
TEST(TextCallParts, LaterPartsGoIntoRoomTakenAtTheFirst) {
  TextCallParts parts;
  constexpr std::size_t kParts = 20;
  std::vector<TextCall> sent;
  for (std::size_t i = 0; i < kParts; ++i) sent.push_back(part(std::string(i + 1 < kParts ? kBridgePartBytes : 7, 'x')));
  ASSERT_TRUE(parts.add({1, 0, kParts}, std::move(sent[0])));
  allocations = 0;
  counting = true;
  Result<std::optional<TextCall>> last = std::optional<TextCall>();
  for (std::size_t i = 1; i < kParts; ++i) last = parts.add({1, i, kParts}, std::move(sent[i]));
  counting = false;
  EXPECT_EQ(allocations, 0u);
  ASSERT_TRUE(last);
  ASSERT_TRUE(*last);
  EXPECT_EQ((*last)->text.size(), (kParts - 1) * kBridgePartBytes + 7);
}

TEST(TextCallParts, APartThatDoesNotFollowDropsTheCall) {
  const std::vector<std::pair<const char*, std::pair<TextPart, TextCall>>> cases = {
      {"a part skipped", {{1, 2, 3}, part("x")}},
      {"a part again", {{1, 0, 3}, part("x")}},
      {"another call", {{2, 1, 3}, part("x")}},
      {"another count", {{1, 1, 4}, part("x")}},
      {"another command", {{1, 1, 3}, part("x", "save_meta")}},
      {"another argument", {{1, 1, 3}, part("x", "save_db", "text")}},
  };
  for (const auto& [name, wrong] : cases) {
    TextCallParts parts;
    ASSERT_TRUE(parts.add({1, 0, 3}, part("a")));
    const auto refused = parts.add(wrong.first, wrong.second);
    if (wrong.first.index == 0) {
      // A first part starts its call afresh, dropping the one before.
      ASSERT_TRUE(refused) << name;
    } else {
      ASSERT_FALSE(refused) << name;
      EXPECT_EQ(refused.error(), "malformed bridge message") << name;
    }
    const auto next = parts.add({1, 1, 3}, part("b"));
    if (wrong.first.index == 0) {
      EXPECT_TRUE(next) << name;
    } else {
      ASSERT_FALSE(next) << name;
      EXPECT_EQ(next.error(), "malformed bridge message") << name;
    }
  }
}

TEST(TextCallParts, ATextLargerThanTheBridgeReadsIsRefused) {
  TextCallParts parts;
  ASSERT_TRUE(parts.add({1, 0, 3}, part(std::string(kMaxBridgeMessageBytes - 1, 'x'))));
  const auto refused = parts.add({1, 1, 3}, part("yy"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "bridge message too large");
  // A new call starts clean.
  ASSERT_TRUE(parts.add({2, 0, 2}, part("{")));
  const auto whole = parts.add({2, 1, 2}, part("}"));
  ASSERT_TRUE(whole);
  ASSERT_TRUE(*whole);
  EXPECT_EQ((*whole)->text, "{}");
}

}  // namespace
}  // namespace brevlin::shell
