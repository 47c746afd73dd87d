// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Merges a layer made from arbitrary bytes into a composite made from them too,
// once by Synthesis and once by the plain per-pixel rule: both must agree exactly.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "picture/u256bmp.h"

namespace {

// Reads the input as a stream that starts over at its end, so any length fills a picture.
class TBytes {
 public:
  TBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return size_ == 0 ? 0 : data_[at_++ % size_]; }
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBytes in(data, size);
  auto layer = std::make_unique<T256BmpObject>();
  layer->NumColors = in.Int();
  layer->Transparent = in.Int();
  layer->ShowMask = in.Int();
  layer->ColorOffset = in.Int();
  auto composite = std::make_unique<T256BmpObject>();
  composite->NumColors = in.Int();
  for (auto& c : layer->Colors) c = static_cast<uint32_t>(in.Int());
  for (auto& c : composite->Colors) c = static_cast<uint32_t>(in.Int());
  for (auto& p : layer->Pixels) p = in.Byte();
  for (auto& p : composite->Pixels) p = in.Byte();

  auto reference = std::make_unique<T256BmpObject>(*composite);
  const bool merged = composite->Synthesis(*layer);
  if (SynthesisPerPixel(*reference, *layer) != merged || reference->Pixels != composite->Pixels ||
      reference->Colors != composite->Colors || reference->NumColors != composite->NumColors ||
      reference->Message != composite->Message)
    std::abort();
  return 0;
}
