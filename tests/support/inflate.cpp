#include "support/inflate.h"

#include <libdeflate.h>

#include <memory>

namespace brevlin::testing {

std::optional<std::string> inflate_raw(std::string_view bytes, std::size_t max_size) {
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::string text(max_size, '\0');
  std::size_t size = 0;
  if (!inflater || libdeflate_deflate_decompress(inflater.get(), bytes.data(), bytes.size(), text.data(), text.size(),
                                                 &size) != LIBDEFLATE_SUCCESS) {
    return std::nullopt;
  }
  text.resize(size);
  return text;
}

}  // namespace brevlin::testing
