#include "shell/dispatch/reply_deflate.h"

#include <libdeflate.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace brevlin {
namespace {

// Level 1: a data set's JSON still shrinks to about a quarter, at several times the speed of
// the middle levels, and the time saved in delivery is what pays for it.
constexpr int kLevel = 1;

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

}  // namespace

Json deflate_large_text(Json value) {
  if (!value.is_string()) return value;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() < kDeflatedReplyBytes) return value;
  const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(kLevel));
  if (!compressor) return value;
  // Room for what shrinks at all: a result that would not fit is no gain.
  std::vector<std::uint8_t> out(text.size() - 1);
  const std::size_t size = libdeflate_deflate_compress(compressor.get(), text.data(), text.size(), out.data(), out.size());
  if (size == 0) return value;
  out.resize(size);
  return Json::binary(std::move(out));
}

}  // namespace brevlin
