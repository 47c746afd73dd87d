// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/Reduce.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The frames: the four positions of a 2 x 2 cell, each a 160 x 200 picture.
constexpr int kFrameWidth = kBmpWidth / 2;
constexpr int kFrameHeight = kBmpHeight / 2;
constexpr int kFramePixels = kFrameWidth * kFrameHeight;
// libimagequant chooses two colours at least; one is the mean.
constexpr int kLeastQuantized = 2;
constexpr float kFullDither = 1.0f;
constexpr float kNoDither = 0.0f;
// libimagequant's own gamma for the colours it is given.
constexpr double kDefaultGamma = 0;
// Rounds of refinement of the chosen colours without dithering; each one only ever
// brings the picture closer, and the first few do nearly all of it.
constexpr int kRefinementRounds = 4;
constexpr int kChannels = 3;

// An RGBA pixel's colour as one word, red in the low byte.
uint32_t ColourAt(const uint8_t* Rgba) { return Rgba[0] | (uint32_t{Rgba[1]} << 8) | (uint32_t{Rgba[2]} << 16); }

bool IsOpaque(const uint8_t* Rgba) { return Rgba[3] >= kOpaqueAlpha; }

// The sum of the channels' differences of two colours: what the refinement brings
// down, and what "nearest" means in this file.
int Distance(const liq_color& a, const liq_color& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

liq_color ColourOf(const uint8_t* Rgba) { return liq_color{Rgba[0], Rgba[1], Rgba[2], 255}; }

// The colours that choose the palette: painted, opaque pixels, counted, in
// ascending order of their words (red in the low byte); and for every pixel
// counted, the place of its colour among them (-1 for the others). When there are
// none (every painted pixel is transparent), the opaque pixels of the whole picture
// stand in for them.
struct TCounted {
  std::vector<liq_histogram_entry> Entries;
  std::vector<int32_t> EntryOf;  // by pixel
};

TCounted CountColours(const TRgbaPicture& Source, int32_t ShowMask) {
  // Each counted pixel as its colour above its place, sorted by the colour's two
  // 12-bit halves in turn, lower half first (a radix sort, stable in each pass).
  constexpr int kHalf = 12, kBuckets = 1 << kHalf, kPlaceBits = 32;
  std::vector<uint64_t> keys, sorted;
  keys.reserve(kPixelCount);
  for (int pass = 0; pass < 2 && keys.empty(); ++pass) {
    const int32_t mask = pass == 0 ? ShowMask : kMaskAll;
    const uint8_t* p = Source.Rgba.data();
    uint32_t place = 0;
    for (int j = 0; j < kBmpHeight; ++j)
      for (int x = 0; x < kBmpWidth; ++x, p += kRgbaChannels, ++place)
        if ((mask & MaskBitAt(x, j)) && IsOpaque(p)) keys.push_back(uint64_t{ColourAt(p)} << kPlaceBits | place);
  }
  sorted.resize(keys.size());
  for (int shift = kPlaceBits; shift < kPlaceBits + 2 * kHalf; shift += kHalf) {
    std::array<uint32_t, kBuckets + 1> first{};
    for (uint64_t k : keys) ++first[((k >> shift) & (kBuckets - 1)) + 1];
    for (int b = 0; b < kBuckets; ++b) first[b + 1] += first[b];
    for (uint64_t k : keys) sorted[first[(k >> shift) & (kBuckets - 1)]++] = k;
    keys.swap(sorted);
  }
  TCounted counted;
  counted.EntryOf.assign(kPixelCount, -1);
  for (size_t i = 0; i < keys.size();) {
    const uint32_t colour = static_cast<uint32_t>(keys[i] >> kPlaceBits);
    const int32_t entry = static_cast<int32_t>(counted.Entries.size());
    size_t end = i;
    for (; end < keys.size() && keys[end] >> kPlaceBits == colour; ++end)
      counted.EntryOf[static_cast<uint32_t>(keys[end])] = entry;
    liq_histogram_entry e;
    e.color = liq_color{static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 8),
                        static_cast<unsigned char>(colour >> 16), 255};
    e.count = static_cast<unsigned>(end - i);
    counted.Entries.push_back(e);
    i = end;
  }
  return counted;
}

using TEntryIt = std::vector<liq_histogram_entry>::const_iterator;

// The palette of one colour: the mean of the counted colours.
liq_color MeanColour(TEntryIt Begin, TEntryIt End) {
  uint64_t sum[3] = {}, total = 0;
  for (TEntryIt e = Begin; e != End; ++e) {
    sum[0] += uint64_t{e->color.r} * e->count;
    sum[1] += uint64_t{e->color.g} * e->count;
    sum[2] += uint64_t{e->color.b} * e->count;
    total += e->count;
  }
  if (total == 0) return liq_color{0, 0, 0, 255};
  auto mean = [total](uint64_t s) { return static_cast<unsigned char>((s + total / 2) / total); };
  return liq_color{mean(sum[0]), mean(sum[1]), mean(sum[2]), 255};
}

struct TLiqFree {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
};
template <typename T>
using TLiq = std::unique_ptr<T, TLiqFree>;

// Chooses at most Limit colours (2 or more) for Entries into Palette. With Dither,
// every frame of Source is remapped to them, one frame at a time, into Indices.
bool Quantize(const TRgbaPicture& Source, const std::vector<liq_histogram_entry>& Entries, int Limit, bool Dither,
              std::vector<liq_color>& Palette, std::array<uint8_t, kPixelCount>& Indices) {
  TLiq<liq_attr> attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), Limit) != LIQ_OK) return false;
  TLiq<liq_histogram> histogram(liq_histogram_create(attr.get()));
  if (!histogram) return false;
  if (liq_histogram_add_colors(histogram.get(), attr.get(), Entries.data(), static_cast<int>(Entries.size()), kDefaultGamma) !=
      LIQ_OK)
    return false;
  liq_result* made = nullptr;
  if (liq_histogram_quantize(histogram.get(), attr.get(), &made) != LIQ_OK) return false;
  TLiq<liq_result> result(made);
  liq_set_dithering_level(result.get(), Dither ? kFullDither : kNoDither);
  const liq_palette* chosen = liq_get_palette(result.get());
  Palette.assign(chosen->entries, chosen->entries + chosen->count);
  if (!Dither) return true;

  std::vector<uint8_t> frame(size_t{kFramePixels} * kRgbaChannels);
  std::vector<uint8_t> frameIndices(kFramePixels);
  for (int cell = 0; cell < 4; ++cell) {
    const int dx = cell & 1, dj = cell >> 1;
    uint8_t* out = frame.data();
    for (int j = dj; j < kBmpHeight; j += 2)
      for (int x = dx; x < kBmpWidth; x += 2, out += kRgbaChannels)
        std::copy_n(Source.Rgba.data() + (size_t{static_cast<size_t>(j)} * kBmpWidth + x) * kRgbaChannels,
                    kRgbaChannels, out);
    TLiq<liq_image> image(liq_image_create_rgba(attr.get(), frame.data(), kFrameWidth, kFrameHeight, kDefaultGamma));
    if (!image || liq_write_remapped_image(result.get(), image.get(), frameIndices.data(), frameIndices.size()) !=
                      LIQ_OK)
      return false;
    const uint8_t* in = frameIndices.data();
    for (int j = dj; j < kBmpHeight; j += 2)
      for (int x = dx; x < kBmpWidth; x += 2) Indices[static_cast<size_t>(j) * kBmpWidth + x] = *in++;
  }
  return true;
}

// The colours of a palette in ascending order of the sums of their channels, for the
// nearest-colour search: the difference of two sums is never more than the distance
// of the colours. They are kept in blocks of eight, channel by channel, so that the
// distances of a block are taken together (SSE2, or a plain loop elsewhere).
class TNearest {
 public:
  explicit TNearest(const std::vector<liq_color>& Palette) : Colours(Palette) {
    std::vector<int> order(Palette.size());
    for (size_t n = 0; n < order.size(); ++n) order[n] = int(n);
    auto sum = [&](int n) { return Palette[size_t(n)].r + Palette[size_t(n)].g + Palette[size_t(n)].b; };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return sum(a) < sum(b) || (sum(a) == sum(b) && a < b); });
    // The last block is filled up with colours too far away to be the nearest.
    Blocks.resize((order.size() + kLanes - 1) / kLanes);
    for (TBlock& block : Blocks) {
      std::fill(std::begin(block.Channel[0]), std::end(block.Channel[kChannels - 1]), kFar);
      std::fill(std::begin(block.Sum), std::end(block.Sum), int16_t{kChannels * kFar});
      std::fill(std::begin(block.Index), std::end(block.Index), kFar);
    }
    for (size_t i = 0; i < order.size(); ++i) {
      TBlock& block = Blocks[i / kLanes];
      const size_t k = i % kLanes;
      const liq_color& c = Palette[size_t(order[i])];
      block.Channel[0][k] = c.r, block.Channel[1][k] = c.g, block.Channel[2][k] = c.b;
      block.Sum[k] = static_cast<int16_t>(sum(order[i]));
      block.Index[k] = static_cast<int16_t>(order[i]);
    }
    // The block of the first colour whose sum is as large as each sum, or more.
    FirstBlock.resize(kChannels * 255 + 1);
    size_t i = 0;
    for (int s = 0; s < int(FirstBlock.size()); ++s) {
      while (i < order.size() && sum(order[i]) < s) ++i;
      FirstBlock[size_t(s)] = static_cast<uint8_t>(std::min(i, order.size() - 1) / kLanes);
    }
  }

  // How good a guess the caller has of the nearest colour.
  enum class TGuess {
    Likely,  // most often the nearest (the last round's): its distance bounds the walk
    Near,    // near, but seldom the nearest (a neighbour's): the best so far bounds it
  };

  // The colour nearest to Colour, the lowest of equally near ones. The search walks
  // out from the colours of the same sum, block by block, and stops on each side
  // where the sums alone are farther apart than the bound, a distance no colour
  // farther can be the nearest at. Guess only shortens the walk.
  int Of(const liq_color& Colour, int Guess, TGuess Kind) const {
    const int sum = Colour.r + Colour.g + Colour.b;
    const size_t first = FirstBlock[size_t(sum)];
    if (Guess < 0) Guess = Blocks[first].Index[0];
    int bound = Distance(Colours[size_t(Guess)], Colour);
    TBest best(Colour, bound, Guess);
    // The best so far is a tighter bound, but waiting for it after every block costs
    // more than the blocks it saves when the guess is the nearest.
    const bool tighten = Kind == TGuess::Near;
    for (size_t b = first; b < Blocks.size() && Blocks[b].Sum[0] - sum <= bound; ++b) {
      best.Take(Blocks[b]);
      if (tighten) bound = best.Least();
    }
    for (size_t b = first; b > 0 && sum - Blocks[b - 1].Sum[kLanes - 1] <= bound; --b) {
      best.Take(Blocks[b - 1]);
      if (tighten) bound = best.Least();
    }
    return best.Nearest();
  }

 private:
  static constexpr size_t kLanes = 8;
  static constexpr int16_t kFar = 10000;  // three of these less a colour still fit 16 bits
  struct alignas(16) TBlock {
    int16_t Channel[kChannels][kLanes];
    int16_t Sum[kLanes];
    int16_t Index[kLanes];
  };

#ifdef __SSE2__
  static __m128i Load(const int16_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
  static int LeastOf(__m128i v) {
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_min_epi16(v, _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<int16_t>(_mm_cvtsi128_si32(v));
  }
  // The nearest colour so far in each lane (its distance and index), without a branch.
  class TBest {
   public:
    TBest(const liq_color& c, int d, int n) : Distance(_mm_set1_epi16(int16_t(d))), Index(_mm_set1_epi16(int16_t(n))) {
      Colour[0] = _mm_set1_epi16(c.r), Colour[1] = _mm_set1_epi16(c.g), Colour[2] = _mm_set1_epi16(c.b);
    }
    // Takes the colours of Block that are nearer, or as near and of a lower index.
    void Take(const TBlock& Block) {
      auto difference = [&](int c) {
        const __m128i d = _mm_sub_epi16(Load(Block.Channel[c]), Colour[c]);
        return _mm_max_epi16(d, _mm_sub_epi16(_mm_setzero_si128(), d));
      };
      const __m128i d = _mm_add_epi16(_mm_add_epi16(difference(0), difference(1)), difference(2));
      const __m128i index = Load(Block.Index);
      const __m128i better = _mm_or_si128(_mm_cmplt_epi16(d, Distance),
                                          _mm_and_si128(_mm_cmpeq_epi16(d, Distance), _mm_cmplt_epi16(index, Index)));
      Distance = _mm_min_epi16(d, Distance);
      Index = _mm_or_si128(_mm_and_si128(better, index), _mm_andnot_si128(better, Index));
    }
    // The least distance so far.
    int Least() const { return LeastOf(Distance); }
    int Nearest() const {
      const __m128i least = _mm_cmpeq_epi16(Distance, _mm_set1_epi16(int16_t(Least())));
      return LeastOf(_mm_or_si128(_mm_and_si128(least, Index), _mm_andnot_si128(least, _mm_set1_epi16(kFar))));
    }

   private:
    __m128i Colour[kChannels], Distance, Index;
  };
#else
  class TBest {
   public:
    TBest(const liq_color& c, int d, int n) : Colour(c), Distance(d), Index(n) {}
    void Take(const TBlock& Block) {
      for (size_t k = 0; k < kLanes; ++k) {
        const int d = std::abs(Block.Channel[0][k] - Colour.r) + std::abs(Block.Channel[1][k] - Colour.g) +
                      std::abs(Block.Channel[2][k] - Colour.b);
        if (d < Distance || (d == Distance && Block.Index[k] < Index)) Distance = d, Index = Block.Index[k];
      }
    }
    int Least() const { return Distance; }
    int Nearest() const { return Index; }

   private:
    liq_color Colour;
    int Distance, Index;
  };
#endif

  const std::vector<liq_color>& Colours;  // by index
  std::vector<TBlock> Blocks;
  std::vector<uint8_t> FirstBlock;  // by sum
};

// A palette refined, and where it leaves the counted colours.
struct TRefined {
  std::vector<liq_color> Palette;
  std::vector<uint8_t> NearestOf;  // by counted colour: its nearest colour of Palette
  uint64_t Difference = 0;         // the sum of the channels' differences over the counted pixels
};

// Moves every colour to the per-channel median of the counted colours nearest to it,
// a few rounds over: what brings the mean difference per channel down the most for
// the colours given. A colour that no counted colour is nearest to stays.
TRefined RefineToMedians(const std::vector<liq_histogram_entry>& Entries, std::vector<liq_color> Palette) {
  const size_t count = Entries.size(), colours = Palette.size();
  TRefined refined;
  std::vector<uint8_t>& nearestOf = refined.NearestOf;
  nearestOf.resize(count);
  {
    // Neighbours in the colours' order are near in colour: each guesses the next.
    const TNearest nearest(Palette);
    for (size_t i = 0; i < count; ++i)
      nearestOf[i] = static_cast<uint8_t>(nearest.Of(Entries[i].color, i > 0 ? nearestOf[i - 1] : -1, TNearest::TGuess::Near));
  }
  std::vector<uint32_t> counts;
  for (int round = 0; round < kRefinementRounds; ++round) {
    counts.assign(colours * kChannels * 256, 0);
    for (size_t i = 0; i < count; ++i) {
      const liq_histogram_entry& e = Entries[i];
      uint32_t* bins = &counts[size_t(nearestOf[i]) * kChannels * 256];
      bins[e.color.r] += e.count;
      bins[256 + e.color.g] += e.count;
      bins[512 + e.color.b] += e.count;
    }
    bool moved = false;
    for (size_t n = 0; n < colours; ++n) {
      unsigned char* channel[kChannels] = {&Palette[n].r, &Palette[n].g, &Palette[n].b};
      for (int c = 0; c < kChannels; ++c) {
        const uint32_t* bins = &counts[(n * kChannels + c) * 256];
        uint64_t total = 0;
        for (int v = 0; v < 256; ++v) total += bins[v];
        if (total == 0) continue;
        uint64_t below = 0;
        int median = 0;
        while (2 * (below + bins[median]) < total) below += bins[median++];
        moved |= *channel[c] != median;
        *channel[c] = static_cast<unsigned char>(median);
      }
    }
    if (!moved) break;
    // Each counted colour's nearest of the colours moved; the last round's guesses.
    const TNearest nearest(Palette);
    for (size_t i = 0; i < count; ++i)
      nearestOf[i] = static_cast<uint8_t>(nearest.Of(Entries[i].color, nearestOf[i], TNearest::TGuess::Likely));
  }
  for (size_t i = 0; i < count; ++i)
    refined.Difference += uint64_t(Distance(Palette[nearestOf[i]], Entries[i].color)) * Entries[i].count;
  refined.Palette = std::move(Palette);
  return refined;
}

// A median cut of the counted colours (in ascending order of their words) into at
// most Limit boxes, each box's colour its mean: the box of the widest channel is
// split where half its pixels lie on either side (in the order of that channel,
// then of the words), until there are Limit boxes or none can be split.
std::vector<liq_color> MedianCut(std::vector<liq_histogram_entry> Entries, int Limit) {
  auto channel = [](const liq_histogram_entry& e, int c) { return c == 0 ? e.color.r : c == 1 ? e.color.g : e.color.b; };
  struct TBox {
    size_t Begin, End;
    int Channel, Range;
  };
  auto measure = [&](size_t Begin, size_t End) {
    int lo[kChannels] = {255, 255, 255}, hi[kChannels] = {0, 0, 0};
    for (size_t i = Begin; i < End; ++i)
      for (int c = 0; c < kChannels; ++c) {
        lo[c] = std::min<int>(lo[c], channel(Entries[i], c));
        hi[c] = std::max<int>(hi[c], channel(Entries[i], c));
      }
    TBox box{Begin, End, 0, 0};
    for (int c = 0; c < kChannels; ++c)
      if (hi[c] - lo[c] > box.Range) box.Channel = c, box.Range = hi[c] - lo[c];
    return box;
  };
  // Every box keeps its colours in the words' order, so that the order a split is
  // taken in is the channel's value, then the place in the box: no sort is needed.
  std::vector<liq_histogram_entry> upper;
  std::vector<TBox> boxes{measure(0, Entries.size())};
  while (static_cast<int>(boxes.size()) < Limit) {
    const auto widest = std::max_element(boxes.begin(), boxes.end(), [](const TBox& a, const TBox& b) { return a.Range < b.Range; });
    if (widest->Range == 0) break;
    const TBox box = *widest;
    std::array<uint64_t, 256> pixels{};
    std::array<size_t, 256> colours{};
    uint64_t total = 0;
    for (size_t i = box.Begin; i < box.End; ++i) {
      pixels[channel(Entries[i], box.Channel)] += Entries[i].count;
      ++colours[channel(Entries[i], box.Channel)];
      total += Entries[i].count;
    }
    // The lower box: the fewest colours, in that order, that hold half the pixels;
    // one colour at least, and all but one at most.
    int value = 0;
    uint64_t under = 0;
    size_t lower = 0;
    for (; 2 * (under + pixels[value]) < total; ++value) under += pixels[value], lower += colours[value];
    for (size_t i = box.Begin; i < box.End; ++i)
      if (channel(Entries[i], box.Channel) == value) {
        under += Entries[i].count, ++lower;
        if (2 * under >= total) break;
      }
    lower = std::clamp<size_t>(lower, 1, box.End - box.Begin - 1);
    // It is the colours below some value, and the first few of that value.
    size_t before = 0;
    for (value = 0; before + colours[value] < lower; ++value) before += colours[value];
    size_t ofValue = lower - before, kept = box.Begin;
    upper.clear();
    for (size_t i = box.Begin; i < box.End; ++i) {
      const int v = channel(Entries[i], box.Channel);
      if (v < value || (v == value && ofValue > 0)) {
        ofValue -= v == value;
        Entries[kept++] = Entries[i];
      } else {
        upper.push_back(Entries[i]);
      }
    }
    std::copy(upper.begin(), upper.end(), Entries.begin() + static_cast<std::ptrdiff_t>(kept));
    *widest = measure(box.Begin, kept);
    boxes.push_back(measure(kept, box.End));
  }
  std::vector<liq_color> palette;
  for (const TBox& box : boxes)
    palette.push_back(MeanColour(Entries.begin() + static_cast<std::ptrdiff_t>(box.Begin),
                                 Entries.begin() + static_cast<std::ptrdiff_t>(box.End)));
  return palette;
}

// Every opaque pixel of Source as its nearest colour of Refined's palette: a counted
// one as its colour's, found by the refinement; any other by a search (transparent
// ones take the transparent entry later).
void MapNearest(const TRgbaPicture& Source, const TCounted& Counted, const TRefined& Refined,
                std::array<uint8_t, kPixelCount>& Indices) {
  const TNearest nearest(Refined.Palette);
  int guess = -1;
  const uint8_t* p = Source.Rgba.data();
  for (size_t i = 0; i < kPixelCount; ++i, p += kRgbaChannels) {
    if (const int32_t entry = Counted.EntryOf[i]; entry >= 0) {
      Indices[i] = Refined.NearestOf[size_t(entry)];
    } else if (IsOpaque(p)) {
      guess = nearest.Of(ColourOf(p), guess, TNearest::TGuess::Near);
      Indices[i] = static_cast<uint8_t>(guess);
    } else {
      Indices[i] = 0;
    }
  }
}

}  // namespace

bool ReduceColours(const TRgbaPicture& Source, const TPictureSettings& Settings, T256BmpObject& Picture,
                   int32_t& TransparentIndex) {
  const int32_t limit = std::clamp(Settings.ColorLimit, kMinColorLimit, kMaxColorLimit);
  bool anyTransparent = false;
  for (size_t p = 0; p < kPixelCount && !anyTransparent; ++p)
    anyTransparent = !IsOpaque(Source.Rgba.data() + p * kRgbaChannels);
  // One entry is the transparent pixels' own, when the limit leaves one for colours.
  const bool reserve = anyTransparent && limit > kMinColorLimit;
  const int opaqueLimit = reserve ? limit - 1 : limit;

  const TCounted counted = CountColours(Source, Settings.ShowMask);
  const std::vector<liq_histogram_entry>& entries = counted.Entries;
  std::vector<liq_color> palette;
  if (opaqueLimit < kLeastQuantized || entries.empty()) {
    palette.assign(1, MeanColour(entries.begin(), entries.end()));
    Picture.Pixels.fill(0);
  } else if (!Quantize(Source, entries, opaqueLimit, Settings.Dither, palette, Picture.Pixels)) {
    return false;
  } else if (!Settings.Dither) {
    // libimagequant's colours, refined, or a median cut's, refined, whichever ends
    // closer: the refinement stops at the nearest good set of colours, which for a
    // few colours is not always the best one.
    TRefined quantized = RefineToMedians(entries, std::move(palette));
    TRefined cut = RefineToMedians(entries, MedianCut(entries, opaqueLimit));
    const TRefined& closer = cut.Difference < quantized.Difference ? cut : quantized;
    MapNearest(Source, counted, closer, Picture.Pixels);
    palette = closer.Palette;
  }

  // The entries in use, renumbered 0, 1, ... in the palette's order.
  std::array<bool, kPaletteEntries> used{};
  for (size_t p = 0; p < kPixelCount; ++p)
    if (!reserve || IsOpaque(Source.Rgba.data() + p * kRgbaChannels)) used[Picture.Pixels[p]] = true;
  std::array<uint8_t, kPaletteEntries> renumber{};
  int count = 0;
  Picture.Colors.fill(0);
  for (size_t n = 0; n < palette.size(); ++n) {
    if (!used[n]) continue;
    renumber[n] = static_cast<uint8_t>(count);
    Picture.Colors[count++] = palette[n].r | (uint32_t{palette[n].g} << 8) | (uint32_t{palette[n].b} << 16);
  }
  TransparentIndex = kNoTransparent;
  if (reserve) TransparentIndex = count++;
  for (size_t p = 0; p < kPixelCount; ++p)
    Picture.Pixels[p] = reserve && !IsOpaque(Source.Rgba.data() + p * kRgbaChannels)
                            ? static_cast<uint8_t>(TransparentIndex)
                            : renumber[Picture.Pixels[p]];
  Picture.NumColors = count;
  return true;
}

TLoadResult LoadReduced(T256BmpObject& Picture, std::span<const uint8_t> Bytes, const std::string& FileName,
                        const TPictureSettings& Settings) {
  const TLoadResult indexed = Picture.LoadFromBytes(Bytes, FileName);
  if (indexed == TLoadResult::Loaded && Picture.NumColors <= Settings.ColorLimit) {
    Picture.Settings() = Settings;
    return TLoadResult::Loaded;
  }
  TRgbaPicture source;
  if (indexed == TLoadResult::Loaded) {
    source = RgbaFromIndexed(Picture);
  } else {
    const TLoadResult full = DecodeFullColour(Bytes, source);
    if (full != TLoadResult::Loaded) {
      // The indexed reader's refusal, unless the full-colour one found a size to refuse.
      const TLoadResult refusal =
          full == TLoadResult::BadWidth || full == TLoadResult::BadHeight ? full : indexed;
      Picture.Loaded = false;
      Picture.Message = LoadResultText(refusal);
      return refusal;
    }
  }
  int32_t transparent = kNoTransparent;
  if (!ReduceColours(source, Settings, Picture, transparent)) {
    Picture.Loaded = false;
    Picture.Message = LoadResultText(TLoadResult::CannotRead);
    return TLoadResult::CannotRead;
  }
  // The record's headers become those of the picture it now is, as a save writes them.
  Picture.PrepareFileHead();
  Picture.FileName = FileName;
  Picture.Settings() = Settings;
  if (HasTransparent(transparent)) Picture.Transparent = transparent;
  Picture.Message.clear();
  Picture.Loaded = true;
  return TLoadResult::Loaded;
}
