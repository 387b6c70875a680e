#include "shell/brotli.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

namespace brevlin::shell {

std::string brotli_compress(std::string_view raw) {
  std::size_t size = BrotliEncoderMaxCompressedSize(raw.size());
  if (size == 0) size = raw.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, raw.size(),
                             reinterpret_cast<const uint8_t*>(raw.data()), &size, reinterpret_cast<uint8_t*>(out.data()))) {
    return {};
  }
  out.resize(size);
  return out;
}

std::optional<std::string> brotli_decompress(std::string_view compressed, std::size_t expected_size) {
  std::string out(expected_size, '\0');
  std::size_t size = expected_size;
  // One spare byte would reveal a stream longer than announced; BrotliDecoderDecompress
  // fails when the output buffer is too small.
  if (BrotliDecoderDecompress(compressed.size(), reinterpret_cast<const uint8_t*>(compressed.data()), &size,
                              reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
      size != expected_size) {
    return std::nullopt;
  }
  return out;
}

}  // namespace brevlin::shell
