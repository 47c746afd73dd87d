// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "itemlist/ListOutputs.h"

#include <utility>

#include "picture/Animation.h"

// Check walks this list from the front and stops at the first output that cannot be made, so the
// order here also decides which kind a refusal names.
std::vector<TOutputFile> TOutputNames::Files() const {
  std::vector<TOutputFile> files;
  if (Result) files.push_back({TOutputKind::Result, *Result});
  if (Preview) files.push_back({TOutputKind::Preview, kPreviewFileName});
  if (Png) files.push_back({TOutputKind::Png, *Png});
  if (Frames)
    for (int32_t bit : kFrameBits) files.push_back({TOutputKind::Frame, FrameFileName(*Frames, bit)});
  if (Gpl) files.push_back({TOutputKind::Gpl, *Gpl});
  if (PaletteMap) files.push_back({TOutputKind::PaletteMap, *PaletteMap});
  return files;
}

// Members are initialised in the order the class declares them, so FNames is filled before FView
// is composed. Names is already moved from by then, which is why the choice of composition looks
// at FNames.
TListOutputs::TListOutputs(TItemListObject& List, TOutputNames Names, const std::string& AnimColors)
    : FNames(std::move(Names)),
      FView(FNames.Gpl ? ComposeView(List) : ComposeLayoutView(List)),
      FAnimCount(ReadTypedAnimCount(AnimColors)) {}

// Two passes over the same files, so a missing picture is reported ahead of an unreadable count
// whichever output comes first. With a result named, nothing loaded and "abc" typed, the answer is
// NoPicture. A preview alone passes both.
TOutputsResult TListOutputs::Check() const {
  TOutputsResult result;
  for (const TOutputFile& file : FNames.Files()) {
    if (file.Kind != TOutputKind::Preview && !FView.Composite->Loaded) {
      result.Code = TOutputsResult::TCode::NoPicture;
      result.Kind = file.Kind;
      return result;
    }
  }
  for (const TOutputFile& file : FNames.Files()) {
    if ((file.Kind == TOutputKind::Result || file.Kind == TOutputKind::Gpl) && !FAnimCount.Integer) {
      result.Code = TOutputsResult::TCode::AnimCountNotInteger;
      result.Kind = file.Kind;
      return result;
    }
  }
  return result;
}

// Keeps the order of Files() after the two bitmaps; a new kind of export has to be placed alike in
// both. The palette export may read the view's rows, since the constructor composes them whenever
// FNames.Gpl is set.
std::vector<TExportFile> TListOutputs::Exports() const {
  std::vector<TExportFile> files;
  const T256BmpObject& composite = *FView.Composite;
  if (FNames.Png) files.push_back(CompositePngExport(composite, *FNames.Png));
  if (FNames.Frames)
    for (TExportFile& frame : FramePngExports(composite, *FNames.Frames)) files.push_back(std::move(frame));
  if (FNames.Gpl) files.push_back(GimpPaletteExport(FView, FAnimCount.Cycled(), *FNames.Gpl));
  if (FNames.PaletteMap) files.push_back(PaletteMapExport(composite, *FNames.PaletteMap));
  return files;
}

TOutputsResult TListOutputs::Write(TSafeSaveSet& Saves) {
  TOutputsResult result = Check();
  // Returning here leaves Saves without a single new entry.
  if (!result.Written()) return result;
  // Fills in the shared result and returns a copy of it. Saves added before the failure stay in
  // the set, and later files are not tried.
  auto failed = [&](const TSafeSave& save, const TSaveResult& Save) {
    result.Code = TOutputsResult::TCode::CannotWrite;
    result.Path = save.Target();
    result.Save = Save;
    return result;
  };
  // The one composite is the result with the typed count in its header, and the
  // preview with none; the view keeps none.
  T256BmpObject& composite = *FView.Composite;
  struct TBmpOutput {
    const std::optional<std::string> Path;
    int32_t AnimColors;
  };
  const TBmpOutput bmps[] = {{FNames.Result, FAnimCount.Value},
                             {FNames.Preview ? std::optional<std::string>(kPreviewFileName) : std::nullopt, 0}};
  for (const TBmpOutput& bmp : bmps) {
    if (!bmp.Path) continue;
    TSafeSave& save = Saves.Add(*bmp.Path);
    composite.NumAnimColors = bmp.AnimColors;
    const bool written = composite.WriteTo(save);
    // Put back before the outcome is looked at, so that a failed write also leaves the view's
    // composite at 0, and the exports below start from 0.
    composite.NumAnimColors = 0;
    if (!written) return failed(save, save.Result());
  }
  for (const TExportFile& file : Exports()) {
    TSafeSave& save = Saves.Add(file.Path);
    if (const TSaveResult written = WriteExport(file, save); !written.Saved()) return failed(save, written);
  }
  return result;
}
