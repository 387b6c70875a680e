#include <gtest/gtest.h>

#include <optional>

#include "documents/file_names.h"
#include "documents/receipt_base64.h"

namespace brevlin::documents {
namespace {

TEST(ReceiptNames, EveryCharacterThatIsNotKeptBecomesOneUnderscoreOrIsDropped) {
  struct Case {
    std::string picked;
    std::string stored;
    std::string kept;
  };
  const Case cases[] = {
      {"receipt.pdf", "receipt.pdf", "receipt.pdf"},
      {"my taxi/🚕.pdf", "my_taxi__.pdf", "mytaxi.pdf"},
      {"Café-déjà_vu.jpg", "Café-déjà_vu.jpg", "Café-déjà_vu.jpg"},
      {"فاتورة ٣.png", "فاتورة_٣.png", "فاتورة٣.png"},
      {"東京 領収書.heic", "東京_領収書.heic", "東京領収書.heic"},
      {"Σ½Ⅻ∑.txt", "Σ½Ⅻ_.txt", "Σ½Ⅻ.txt"},
      {"../../etc/passwd", ".._.._etc_passwd", "....etcpasswd"},
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i", "abcdefghi"},
      {"tab\there\nnl", "tab_here_nl", "tabherenl"},
      {std::string("bad\xff\xfe"), "bad__", "bad"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(receipt_file_name(c.picked), c.stored) << c.picked;
    EXPECT_EQ(kept_name_characters(c.picked), c.kept) << c.picked;
  }
}

TEST(ReceiptBase64, DecodesStandardBase64UpToTheFirstPadding) {
  struct Case {
    std::string text;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      // RFC 4648's vectors.
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      {"+/8=", "\xfb\xff"},
      {"AAEC/w==", std::string("\x00\x01\x02\xff", 4)},
      // Without padding, and with bits left over that do not fill a byte.
      {"Zm9vYg", "foob"},
      {"Zg", "f"},
      {"Z", ""},
      {"Zm9vY", "foo"},
      // Everything after the first "=" is ignored, even characters outside the alphabet.
      {"Zg==Zm9v", "f"},
      {"Zg=!! not base64", "f"},
      {"=Zm9v", ""},
      // Outside the alphabet before any "=": refused.
      {"Zm9v\nYmFy", std::nullopt},
      {"Zm9v YmFy", std::nullopt},
      {"Zm9vYmFy\r\n", std::nullopt},
      {"Zm9v-_", std::nullopt},
      {"Zm9v*", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_receipt_base64(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace brevlin::documents
