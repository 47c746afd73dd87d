// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/Reduce.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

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

// An RGBA pixel as one word, red in the low byte.
uint32_t WordAt(const uint8_t* Rgba) {
  return Rgba[0] | (uint32_t{Rgba[1]} << 8) | (uint32_t{Rgba[2]} << 16) | (uint32_t{Rgba[3]} << 24);
}

bool IsOpaque(const uint8_t* Rgba) { return Rgba[3] >= kOpaqueAlpha; }

uint32_t WordOf(const liq_color& c) { return c.r | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16); }

// The colours that choose the palette: painted, opaque pixels, counted. When there
// are none (every painted pixel is transparent), the opaque pixels of the whole
// picture stand in for them.
std::vector<liq_histogram_entry> CountedColours(const TRgbaPicture& Source, int32_t ShowMask) {
  std::vector<uint32_t> words;
  words.reserve(kPixelCount);
  for (int pass = 0; pass < 2 && words.empty(); ++pass) {
    const int32_t mask = pass == 0 ? ShowMask : kMaskAll;
    const uint8_t* p = Source.Rgba.data();
    for (int j = 0; j < kBmpHeight; ++j)
      for (int x = 0; x < kBmpWidth; ++x, p += kRgbaChannels)
        if ((mask & MaskBitAt(x, j)) && IsOpaque(p)) words.push_back(WordAt(p) | 0xFF000000u);
  }
  std::sort(words.begin(), words.end());
  std::vector<liq_histogram_entry> entries;
  for (size_t i = 0; i < words.size();) {
    size_t end = i;
    while (end < words.size() && words[end] == words[i]) ++end;
    liq_histogram_entry e;
    e.color = liq_color{static_cast<unsigned char>(words[i]), static_cast<unsigned char>(words[i] >> 8),
                        static_cast<unsigned char>(words[i] >> 16), 255};
    e.count = static_cast<unsigned>(end - i);
    entries.push_back(e);
    i = end;
  }
  return entries;
}

// The palette of one colour: the mean of the counted colours.
liq_color MeanColour(const std::vector<liq_histogram_entry>& Entries) {
  uint64_t sum[3] = {}, total = 0;
  for (const liq_histogram_entry& e : Entries) {
    sum[0] += uint64_t{e.color.r} * e.count;
    sum[1] += uint64_t{e.color.g} * e.count;
    sum[2] += uint64_t{e.color.b} * e.count;
    total += e.count;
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

// The colours of a palette by the sums of their channels, for the nearest-colour
// search: the difference of two sums is never more than the distance of the colours.
class TNearest {
 public:
  explicit TNearest(const std::vector<liq_color>& Palette) {
    for (size_t n = 0; n < Palette.size(); ++n) {
      Order.push_back({Palette[n].r + Palette[n].g + Palette[n].b, Palette[n].r, Palette[n].g, Palette[n].b, int(n)});
      Colours.push_back(Order.back());
    }
    std::sort(Order.begin(), Order.end(), [](const TEntry& a, const TEntry& b) { return a.Sum < b.Sum || (a.Sum == b.Sum && a.n < b.n); });
  }
  // The entry nearest to (r, g, b) by the sum of the channels' differences, the
  // lowest of equally near ones. The search walks out from the entries of the same
  // sum and stops on each side where the sums alone are as far apart as the best.
  // Guess, an entry that is likely near (the last round's), only shortens the walk.
  int Of(int r, int g, int b, int Guess = -1) const {
    const int sum = r + g + b;
    const size_t start =
        std::lower_bound(Order.begin(), Order.end(), sum, [](const TEntry& e, int v) { return e.Sum < v; }) - Order.begin();
    int best = -1, bestDistance = 0;
    if (Guess >= 0) best = Guess, bestDistance = std::abs(Colours[Guess].r - r) + std::abs(Colours[Guess].g - g) + std::abs(Colours[Guess].b - b);
    auto consider = [&](const TEntry& e) {
      const int d = std::abs(e.r - r) + std::abs(e.g - g) + std::abs(e.b - b);
      if (best < 0 || d < bestDistance || (d == bestDistance && e.n < best)) best = e.n, bestDistance = d;
    };
    for (size_t i = start; i < Order.size() && (best < 0 || Order[i].Sum - sum <= bestDistance); ++i) consider(Order[i]);
    for (size_t i = start; i-- > 0 && (best < 0 || sum - Order[i].Sum <= bestDistance);) consider(Order[i]);
    return best;
  }

 private:
  struct TEntry {
    int Sum, r, g, b, n;
  };
  std::vector<TEntry> Order;
  std::vector<TEntry> Colours;  // by index
};

// Moves every colour to the per-channel median of the counted colours nearest to it,
// a few rounds over: what brings the mean difference per channel down the most for
// the colours given. A colour that no counted colour is nearest to stays.
// NearestOf is each counted colour's nearest colour of the last round, a guess for
// the next search.
void RefineToMedians(const std::vector<liq_histogram_entry>& Entries, std::vector<liq_color>& Palette,
                     std::vector<int>& NearestOf) {
  std::vector<uint32_t> counts;
  std::vector<int>& nearestOf = NearestOf;
  nearestOf.assign(Entries.size(), -1);
  for (int round = 0; round < kRefinementRounds; ++round) {
    counts.assign(Palette.size() * kChannels * 256, 0);
    const TNearest nearest(Palette);
    for (size_t i = 0; i < Entries.size(); ++i) {
      const liq_histogram_entry& e = Entries[i];
      nearestOf[i] = nearest.Of(e.color.r, e.color.g, e.color.b, nearestOf[i]);
      uint32_t* bins = &counts[size_t(nearestOf[i]) * kChannels * 256];
      bins[e.color.r] += e.count;
      bins[256 + e.color.g] += e.count;
      bins[512 + e.color.b] += e.count;
    }
    bool moved = false;
    for (size_t n = 0; n < Palette.size(); ++n) {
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
  }
}

// The sum of the channels' differences between the counted colours and their
// nearest colours of Palette.
uint64_t TotalDifference(const std::vector<liq_histogram_entry>& Entries, const std::vector<liq_color>& Palette,
                         const std::vector<int>& Guesses) {
  const TNearest nearest(Palette);
  uint64_t total = 0;
  for (size_t i = 0; i < Entries.size(); ++i) {
    const liq_histogram_entry& e = Entries[i];
    const liq_color& c = Palette[size_t(nearest.Of(e.color.r, e.color.g, e.color.b, Guesses[i]))];
    total += uint64_t(std::abs(c.r - e.color.r) + std::abs(c.g - e.color.g) + std::abs(c.b - e.color.b)) * e.count;
  }
  return total;
}

// A median cut of the counted colours into at most Limit boxes, each box's colour
// its mean: the box of the widest channel is split where half its pixels lie on
// either side, until there are Limit boxes or none can be split.
std::vector<liq_color> MedianCut(std::vector<liq_histogram_entry> Entries, int Limit) {
  auto channel = [](const liq_histogram_entry& e, int c) { return c == 0 ? e.color.r : c == 1 ? e.color.g : e.color.b; };
  struct TBox {
    size_t Begin, End;
    int Channel, Range;
  };
  auto measure = [&](size_t Begin, size_t End) {
    TBox box{Begin, End, 0, 0};
    for (int c = 0; c < kChannels; ++c) {
      const auto [lo, hi] = std::minmax_element(Entries.begin() + Begin, Entries.begin() + End,
                                                [&](const auto& a, const auto& b) { return channel(a, c) < channel(b, c); });
      if (channel(*hi, c) - channel(*lo, c) > box.Range) box.Channel = c, box.Range = channel(*hi, c) - channel(*lo, c);
    }
    return box;
  };
  std::vector<TBox> boxes{measure(0, Entries.size())};
  while (static_cast<int>(boxes.size()) < Limit) {
    const auto widest = std::max_element(boxes.begin(), boxes.end(), [](const TBox& a, const TBox& b) { return a.Range < b.Range; });
    if (widest->Range == 0) break;
    const TBox box = *widest;
    // The counted colours are all different, so this order is total: the same on every run.
    std::sort(Entries.begin() + box.Begin, Entries.begin() + box.End, [&](const auto& a, const auto& b) {
      const int ca = channel(a, box.Channel), cb = channel(b, box.Channel);
      if (ca != cb) return ca < cb;
      return WordOf(a.color) < WordOf(b.color);
    });
    uint64_t total = 0, below = 0;
    for (size_t i = box.Begin; i < box.End; ++i) total += Entries[i].count;
    size_t split = box.Begin + 1;
    while (split < box.End - 1 && 2 * (below + Entries[split - 1].count) < total) below += Entries[split++ - 1].count;
    *widest = measure(box.Begin, split);
    boxes.push_back(measure(split, box.End));
  }
  std::vector<liq_color> palette;
  for (const TBox& box : boxes)
    palette.push_back(MeanColour(std::vector<liq_histogram_entry>(Entries.begin() + box.Begin, Entries.begin() + box.End)));
  return palette;
}

// Every pixel of Source as its nearest colour of Palette.
void MapNearest(const TRgbaPicture& Source, const std::vector<liq_color>& Palette,
                std::array<uint8_t, kPixelCount>& Indices) {
  const TNearest nearest(Palette);
  const uint8_t* p = Source.Rgba.data();
  for (size_t i = 0; i < kPixelCount; ++i, p += kRgbaChannels)
    Indices[i] = static_cast<uint8_t>(nearest.Of(p[0], p[1], p[2]));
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

  const std::vector<liq_histogram_entry> entries = CountedColours(Source, Settings.ShowMask);
  std::vector<liq_color> palette;
  if (opaqueLimit < kLeastQuantized || entries.empty()) {
    palette.assign(1, MeanColour(entries));
    Picture.Pixels.fill(0);
  } else if (!Quantize(Source, entries, opaqueLimit, Settings.Dither, palette, Picture.Pixels)) {
    return false;
  } else if (!Settings.Dither) {
    // libimagequant's colours, refined, or a median cut's, refined, whichever ends
    // closer: the refinement stops at the nearest good set of colours, which for a
    // few colours is not always the best one.
    std::vector<liq_color> cut = MedianCut(entries, opaqueLimit);
    std::vector<int> nearestQuantized, nearestCut;
    RefineToMedians(entries, palette, nearestQuantized);
    RefineToMedians(entries, cut, nearestCut);
    if (TotalDifference(entries, cut, nearestCut) < TotalDifference(entries, palette, nearestQuantized))
      palette = std::move(cut);
    MapNearest(Source, palette, Picture.Pixels);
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
