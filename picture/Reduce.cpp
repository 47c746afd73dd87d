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

// The sums of a colour's channels, 0 to 765: two colours' sums differ by no more
// than the colours' distance, so a search for the nearest colour looks only at the
// colours of sums near enough.
constexpr int kSums = kChannels * 255 + 1;
int SumOf(const liq_color& c) { return c.r + c.g + c.b; }

// The nearest-colour search takes eight colours at once, one a lane (SSE2 on x86-64,
// a plain loop elsewhere, with the same result).
constexpr size_t kLanes = 8;

// Colours whose nearest colours of a palette are sought, in ascending order of their
// sums (of equal sums, in the order given), channel by channel: eight neighbours of
// nearly the same sum are sought together. The last block of eight is filled up
// with copies of the last colour.
struct TQueries {
  template <typename F>  // F(i): the colour i of Given
  TQueries(size_t Given, F ColourAt) : Count(Given) {
    std::vector<uint32_t> first(kSums + 1, 0);
    for (size_t i = 0; i < Count; ++i) ++first[size_t(SumOf(ColourAt(i))) + 1];
    for (size_t s = 0; s < kSums; ++s) first[s + 1] += first[s];
    Place.resize(Count);
    for (size_t i = 0; i < Count; ++i) Place[first[size_t(SumOf(ColourAt(i)))]++] = static_cast<uint32_t>(i);
    if (Count > 0) Place.resize((Count + kLanes - 1) / kLanes * kLanes, Place.back());
    for (std::vector<int16_t>* v : {&Channel[0], &Channel[1], &Channel[2], &Sum}) v->resize(Place.size());
    for (size_t q = 0; q < Place.size(); ++q) {
      const liq_color c = ColourAt(Place[q]);
      Channel[0][q] = c.r, Channel[1][q] = c.g, Channel[2][q] = c.b;
      Sum[q] = static_cast<int16_t>(SumOf(c));
    }
  }
  size_t Count;                  // of the colours given; Place.size() with the copies
  std::vector<uint32_t> Place;   // of each in the colours given
  std::vector<int16_t> Channel[kChannels], Sum;
};

// A palette in ascending order of the colours' sums, for the nearest-colour search.
class TNearest {
 public:
  explicit TNearest(const std::vector<liq_color>& Palette) : Colours(Palette) {
    for (size_t n = 0; n < Palette.size(); ++n) Order.push_back(static_cast<uint8_t>(n));
    std::stable_sort(Order.begin(), Order.end(), [&](uint8_t a, uint8_t b) { return SumOf(Palette[a]) < SumOf(Palette[b]); });
    for (size_t s = 0, i = 0; s <= kSums; ++s) {
      while (i < Order.size() && SumOf(Palette[Order[i]]) < int(s)) ++i;
      FirstOfSum[s] = static_cast<uint16_t>(i);
    }
#ifdef __SSE2__
    for (uint8_t n : Order)
      Lanes.push_back({{_mm_set1_epi16(Palette[n].r), _mm_set1_epi16(Palette[n].g), _mm_set1_epi16(Palette[n].b)},
                       _mm_set1_epi16(n)});
#endif
  }

  // Nearest[q] for every query q: its nearest colour, the lowest index of equally
  // near ones. With Guessed, Nearest holds a guess for each (the last round's), else
  // the cubes' are taken. The guesses' distances bound the search: of the colours
  // whose sums are within the farthest of the eight from the queries' sums, each is
  // taken that is nearer to a query than its best so far, or as near and of a lower
  // index.
  void All(const TQueries& Queries, std::vector<uint8_t>& Nearest, bool Guessed) const {
    std::array<uint8_t, kCubes * kCubes * kCubes> cubeGuess{};
    if (!Guessed) {
      // A first guess for a colour: the colour nearest to the middle of its cube.
      for (size_t cube = 0; cube < cubeGuess.size(); ++cube) {
        auto middle = [&](int c) { return static_cast<unsigned char>((cube >> (c * kCubeBits)) % kCubes * kCubeSide + kCubeSide / 2); };
        const liq_color centre{middle(0), middle(1), middle(2), 255};
        int bestDistance = Distance(Colours[0], centre);
        for (size_t n = 1; n < Colours.size(); ++n)
          if (const int d = Distance(Colours[n], centre); d < bestDistance) bestDistance = d, cubeGuess[cube] = static_cast<uint8_t>(n);
      }
    }
    Nearest.resize(Queries.Place.size());
    for (size_t at = 0; at < Queries.Place.size(); at += kLanes) {
      alignas(16) int16_t guess[kLanes], bound[kLanes];
      int farthest = 0;
      for (size_t k = 0; k < kLanes; ++k) {
        const liq_color q = QueryAt(Queries, at + k);
        guess[k] = Guessed ? Nearest[at + k] : cubeGuess[CubeOf(q)];
        bound[k] = static_cast<int16_t>(Distance(Colours[size_t(guess[k])], q));
        farthest = std::max<int>(farthest, bound[k]);
      }
      const size_t begin = FirstOfSum[size_t(std::max(0, Queries.Sum[at] - farthest))];
      const size_t end = FirstOfSum[size_t(std::min(kSums, Queries.Sum[at + kLanes - 1] + farthest + 1))];
#ifdef __SSE2__
      auto load = [](const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
      const __m128i channel[kChannels] = {load(&Queries.Channel[0][at]), load(&Queries.Channel[1][at]),
                                          load(&Queries.Channel[2][at])};
      __m128i distance = load(bound), index = load(guess);
      for (size_t i = begin; i < end; ++i) {
        const TLanes& colour = Lanes[i];
        auto difference = [&](int c) {
          const __m128i d = _mm_sub_epi16(channel[c], colour.Channel[c]);
          return _mm_max_epi16(d, _mm_sub_epi16(_mm_setzero_si128(), d));
        };
        const __m128i d = _mm_add_epi16(_mm_add_epi16(difference(0), difference(1)), difference(2));
        const __m128i better = _mm_or_si128(
            _mm_cmplt_epi16(d, distance), _mm_and_si128(_mm_cmpeq_epi16(d, distance), _mm_cmplt_epi16(colour.Index, index)));
        distance = _mm_min_epi16(d, distance);
        index = _mm_or_si128(_mm_and_si128(better, colour.Index), _mm_andnot_si128(better, index));
      }
      _mm_storel_epi64(reinterpret_cast<__m128i*>(&Nearest[at]), _mm_packus_epi16(index, index));
#else
      for (size_t k = 0; k < kLanes; ++k) {
        const liq_color q = QueryAt(Queries, at + k);
        int best = guess[k], bestDistance = bound[k];
        for (size_t i = begin; i < end; ++i) {
          const int n = Order[i], d = Distance(Colours[size_t(n)], q);
          if (d < bestDistance || (d == bestDistance && n < best)) best = n, bestDistance = d;
        }
        Nearest[at + k] = static_cast<uint8_t>(best);
      }
#endif
    }
  }

 private:
  static constexpr int kCubeBits = 3, kCubes = 1 << kCubeBits, kCubeSide = 256 / kCubes;
  static size_t CubeOf(const liq_color& c) {
    return size_t(c.r / kCubeSide) | size_t(c.g / kCubeSide) << kCubeBits | size_t(c.b / kCubeSide) << (2 * kCubeBits);
  }
  static liq_color QueryAt(const TQueries& Queries, size_t q) {
    return liq_color{static_cast<unsigned char>(Queries.Channel[0][q]), static_cast<unsigned char>(Queries.Channel[1][q]),
                     static_cast<unsigned char>(Queries.Channel[2][q]), 255};
  }

  const std::vector<liq_color>& Colours;  // by index
  std::vector<uint8_t> Order;             // the indices by sum
  std::array<uint16_t, kSums + 1> FirstOfSum;  // the place in Order of the first colour of each sum or more
#ifdef __SSE2__
  struct TLanes {
    __m128i Channel[kChannels], Index;
  };
  std::vector<TLanes> Lanes;  // each colour of Order in every lane
#endif
};

// A palette refined, and where it leaves the counted colours.
struct TRefined {
  std::vector<liq_color> Palette;
  std::vector<uint8_t> NearestOf;  // by counted colour: its nearest colour of Palette
  uint64_t Difference = 0;         // the sum of the channels' differences over the counted pixels
};

// Moves every colour to the per-channel median of the counted colours nearest to it,
// a few rounds over: what brings the mean difference per channel down the most for
// the colours given. A colour that no counted colour is nearest to stays. Queries
// are the counted colours.
TRefined RefineToMedians(const std::vector<liq_histogram_entry>& Entries, const TQueries& Queries,
                         std::vector<liq_color> Palette) {
  const size_t colours = Palette.size();
  std::vector<uint8_t> nearest;  // by query
  TNearest(Palette).All(Queries, nearest, false);
  std::vector<uint32_t> counts;
  for (int round = 0; round < kRefinementRounds; ++round) {
    counts.assign(colours * kChannels * 256, 0);
    for (size_t q = 0; q < Queries.Count; ++q) {
      const liq_histogram_entry& e = Entries[Queries.Place[q]];
      uint32_t* bins = &counts[size_t(nearest[q]) * kChannels * 256];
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
    // The nearest colours of the colours moved; the last round's are the guesses.
    TNearest(Palette).All(Queries, nearest, true);
  }
  TRefined refined;
  refined.NearestOf.resize(Entries.size());
  for (size_t q = 0; q < Queries.Count; ++q) {
    const liq_histogram_entry& e = Entries[Queries.Place[q]];
    refined.NearestOf[Queries.Place[q]] = nearest[q];
    refined.Difference += uint64_t(Distance(Palette[nearest[q]], e.color)) * e.count;
  }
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
  std::vector<uint32_t> others;  // the places of the opaque pixels not counted
  const uint8_t* p = Source.Rgba.data();
  for (size_t i = 0; i < kPixelCount; ++i, p += kRgbaChannels) {
    Indices[i] = 0;
    if (const int32_t entry = Counted.EntryOf[i]; entry >= 0)
      Indices[i] = Refined.NearestOf[size_t(entry)];
    else if (IsOpaque(p))
      others.push_back(static_cast<uint32_t>(i));
  }
  if (others.empty()) return;
  const TQueries queries(others.size(), [&](size_t i) { return ColourOf(&Source.Rgba[size_t(others[i]) * kRgbaChannels]); });
  std::vector<uint8_t> nearest;
  TNearest(Refined.Palette).All(queries, nearest, false);
  for (size_t q = 0; q < queries.Count; ++q) Indices[others[queries.Place[q]]] = nearest[q];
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
    const TQueries queries(entries.size(), [&](size_t i) { return entries[i].color; });
    TRefined quantized = RefineToMedians(entries, queries, std::move(palette));
    TRefined cut = RefineToMedians(entries, queries, MedianCut(entries, opaqueLimit));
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
      // The indexed reader's refusal, unless the full-colour one found a size to
      // refuse, or the file is a full-colour one (the indexed reader's "too many
      // colours" would ask for the colour limit this row already has).
      const TLoadResult refusal =
          full == TLoadResult::BadWidth || full == TLoadResult::BadHeight || indexed == TLoadResult::TooManyColors
              ? full
              : indexed;
      Picture.Loaded = false;
      Picture.Message = LoadResultText(refusal);
      return refusal;
    }
  }
  if (indexed != TLoadResult::Loaded) Picture.EndedEarly = source.EndedEarly;
  int32_t transparent = kNoTransparent;
  // libimagequant fails only when its memory runs out.
  if (!ReduceColours(source, Settings, Picture, transparent)) {
    Picture.Loaded = false;
    Picture.Message = LoadResultText(TLoadResult::OutOfMemory);
    return TLoadResult::OutOfMemory;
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
