// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/Exports.h"

#include <cerrno>
#include <cstdio>

#include "picture/Animation.h"
#include "picture/IndexedPng.h"
#include "platform/fileext.h"

namespace {

// Turns a composed picture or the palette view into byte blocks held in memory, each paired with
// its target path, and saves such blocks to disk as one group. The makers touch no file; disk work
// begins when TExportSave::Write passes each block to WriteExport with a save of its own from
// FSaves, and Commit then puts the set in place. A failure in either step goes through Fail, which
// keeps the path and result that StatusText reports and drops the set.
const char* const kGplDash = "-";

// A text that goes into one line of a palette file: every control character, a
// line break above all, becomes "?", so that a file name cannot add a line.
std::string OneLine(std::string Text) {
  for (char& c : Text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return Text;
}

std::string BaseNameWithoutExt(const std::string& Path) {
  std::string name = ExtractFileName(Path);
  name.resize(name.size() - ExtractFileExt(name).size());
  return name;
}

// A block of entries as a range, the way a row's range is written.
std::string BlockText(int32_t Offset, int32_t Count) {
  // Only the two fields that give the range are set; the rest of the row keeps its defaults.
  TRowLayout block;
  block.Offset = Offset;
  block.Count = Count;
  return RangeText(block, kGplDash);
}

}  // namespace

TExportFile CompositePngExport(const T256BmpObject& Composite, const std::string& Path) {
  return {Path, PicturePng(Composite)};
}

std::string FrameFileName(const std::string& Prefix, int32_t Bit) {
  return Prefix + "-" + std::to_string(Bit) + ".png";
}

std::vector<TExportFile> FramePngExports(const T256BmpObject& Composite, const std::string& Prefix) {
  std::vector<TExportFile> files;
  // Every frame gets the composite's whole colour table, so an index names the same colour in all
  // the files.
  for (int32_t bit : kFrameBits)
    files.push_back({FrameFileName(Prefix, bit), FramePng(ExtractFrame(Composite, bit), Composite.Colors)});
  return files;
}

std::string GimpPaletteText(const TPaletteView& View, int32_t Cycled, const std::string& Name) {
  const TPaletteLayout& layout = View.Layout;
  std::string text = "GIMP Palette\nName: " + OneLine(Name) + "\nColumns: 16\n";
  text += "# Mirelu: 256 色、パレット番号の順\n";
  // View.Rows and layout.Rows run in parallel: index i must mean the same row in both. Labels and
  // texts pass through OneLine, since a line break in one would end the "#" comment and leave its
  // rest as palette data.
  for (size_t i = 0; i < View.Rows.size(); ++i) {
    const TRowView& row = View.Rows[i];
    text += "# " + std::to_string(i + 1) + " 行目 " + RangeText(layout.Rows[i], kGplDash) + " " + OneLine(row.Label) +
            (layout.Rows[i].Anim ? " (ｱﾆﾒする)" : "") + ": " + OneLine(row.Text) + "\n";
  }
  // The animated block starts at index StillTotal: with 200 still and 20 animated entries it
  // covers 200 to 219.
  text += "# ｱﾆﾒする行: " + BlockText(layout.StillTotal, layout.AnimTotal) + " (" + std::to_string(layout.AnimTotal) +
          " 色)\n";
  // The typed count need not equal AnimTotal, so the range it cycles gets a line of its own.
  text += "# ｱﾆﾒｰｼｮﾝ色数 " + std::to_string(Cycled) + ": " + BlockText(FirstAnimIndex(Cycled), Cycled) + "\n";
  for (int i = 0; i < kPaletteEntries; ++i) {
    const uint32_t c = View.Composite->Colors[static_cast<size_t>(i)];
    char rgb[16];
    // Red is the low byte: 0x00FF8040 gives " 64 128 255". Three masked bytes take at most 11
    // characters and the NUL, which fits rgb.
    std::snprintf(rgb, sizeof rgb, "%3u %3u %3u", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    text += std::string(rgb) + "\t" + std::to_string(i);
    const int owner = layout.Slots[static_cast<size_t>(i)].Owner;
    // A negative owner means that no row holds the entry; its line then ends after the index.
    if (owner >= 0) text += " " + OneLine(View.Rows[static_cast<size_t>(owner)].Label);
    text += "\n";
  }
  return text;
}

TExportFile GimpPaletteExport(const TPaletteView& View, int32_t Cycled, const std::string& Path) {
  const std::string text = GimpPaletteText(View, Cycled, BaseNameWithoutExt(Path));
  return {Path, std::vector<uint8_t>(text.begin(), text.end())};
}

TExportFile PaletteMapExport(const T256BmpObject& Composite, const std::string& Path) {
  return {Path, PaletteMapPng(Composite.Colors)};
}

TSaveResult WriteExport(const TExportFile& File, TSafeSave& Save) {
  // Tested before the write, so that a picture that could not be made never becomes an empty file.
  if (File.Bytes.empty()) return {TSaveStatus::Failed, ENOMEM};
  const std::span<const uint8_t> parts[] = {File.Bytes};
  return Save.Write(parts) ? TSaveResult{TSaveStatus::Saved, 0} : Save.Result();
}

bool TExportSave::Write(std::span<const TExportFile> Files) {
  // Stops at the first file that fails; Fail then also drops the saves of the files before it.
  for (const TExportFile& file : Files)
    if (const TSaveResult written = WriteExport(file, FSaves.Add(file.Path)); !written.Saved())
      return Fail(file.Path, written);
  return true;
}

bool TExportSave::Commit() {
  // After a failure FSaves is already an empty set; returning here keeps the recorded failure as
  // it was.
  if (FFailed) return false;
  if (FSaves.Commit()) return true;
  // Files whose old ones could not be put back are new: said after the failure.
  for (const auto& save : FSaves.Saves())
    if (save->TargetIsNew()) FNotPutBack += NotPutBackText(save->Target(), save->KeptOld());
  // Must come after the loop above, because Fail replaces the set that the loop reads.
  return Fail(FSaves.Failed()->Target(), FSaves.Failed()->Result());
}

// Path and Result may refer into FSaves, as when Commit passes its failed save's, so both are
// copied before the set is replaced.
bool TExportSave::Fail(const std::string& Path, const TSaveResult& Result) {
  FFailed = true;
  FFailedPath = Path;
  FFailure = Result;
  FSaves = TSafeSaveSet();  // removes the files written so far
  return false;
}

std::string TExportSave::StatusText() const {
  if (FFailed) return SaveResultText(FFailure, FFailedPath) + FNotPutBack;
  std::string names;
  // One file that was not flushed decides the status of the whole group; with several, the last
  // one's result is used.
  TSaveResult saved{TSaveStatus::Saved, 0};
  for (const auto& save : FSaves.Saves()) {
    names += (names.empty() ? "" : "、") + save->Target();
    if (save->Result().Status == TSaveStatus::NotFlushed) saved = save->Result();
  }
  return SaveResultText(saved, names);
}
