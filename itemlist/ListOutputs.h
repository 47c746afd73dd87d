// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything one command writes from the list, made from one composition: the
// result (a save, with the typed animation count in its header), preview.bmp, and
// the exports (the composite and its frames as PNG pictures, the GIMP palette, the
// palette map). Every file is written beside its target; the caller puts them in
// place together.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "itemlist/Exports.h"
#include "itemlist/PaletteView.h"
#include "itemlist/uListObj.h"
#include "platform/fileio.h"

enum class TOutputKind : uint8_t { Result, Preview, Png, Frame, Gpl, PaletteMap };

struct TOutputFile {
  TOutputKind Kind = TOutputKind::Result;
  std::string Path;
};

// The files a command names.
struct TOutputNames {
  std::optional<std::string> Result;  // the save's name, ".bmp" already appended
  bool Preview = false;               // preview.bmp in the current folder
  std::optional<std::string> Png;
  std::optional<std::string> Frames;  // the start of the four frames' names
  std::optional<std::string> Gpl;
  std::optional<std::string> PaletteMap;

  // Every file named, in the order they are written: the result, the preview, the
  // composite, the four frames, the palette, the map.
  std::vector<TOutputFile> Files() const;
};

struct TOutputsResult {
  enum class TCode : uint8_t {
    Written,              // every file is written, none put in place yet
    NoPicture,            // the result and the exports need a picture row
    AnimCountNotInteger,  // the result and the palette read the typed count
    CannotWrite,
  };
  TCode Code = TCode::Written;
  TOutputKind Kind = TOutputKind::Result;  // NoPicture, AnimCountNotInteger: the output that needs it
  std::string Path;                        // CannotWrite: the file
  TSaveResult Save;                        // CannotWrite: what the save came to
  bool Written() const { return Code == TCode::Written; }
};

class TListOutputs {
 public:
  // Composes List once and reads AnimColors as a save reads the animation colour box.
  TListOutputs(TItemListObject& List, TOutputNames Names, const std::string& AnimColors);

  // The composition; its rows (their texts and labels) only when the GIMP palette,
  // which names them, is among the outputs.
  const TPaletteView& View() const { return FView; }
  const TTypedAnimCount& AnimCount() const { return FAnimCount; }
  const TOutputNames& Names() const { return FNames; }

  // What keeps the files from being made, known before any is written; Written
  // when nothing does.
  TOutputsResult Check() const;
  // Checks, then writes every file named into a new save of Saves, in the order of
  // Files(); nothing is put in place.
  TOutputsResult Write(TSafeSaveSet& Saves);

 private:
  std::vector<TExportFile> Exports() const;

  TOutputNames FNames;
  TPaletteView FView;
  TTypedAnimCount FAnimCount;
};
