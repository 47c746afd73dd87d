// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files the palette window and the composer export besides the BMP: the
// composite and its four frames as indexed PNG pictures, the palette as a GIMP
// palette, and the palette map as a picture. Each is made in memory first, then
// saved safely; several files are put in place only once all have been written.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "itemlist/PaletteView.h"
#include "picture/u256bmp.h"
#include "platform/fileio.h"

struct TExportFile {
  std::string Path;
  std::vector<uint8_t> Bytes;  // empty when it could not be made (out of memory)
};

TExportFile CompositePngExport(const T256BmpObject& Composite, const std::string& Path);

// The frames of the four mask bits as Prefix-1.png, Prefix-2.png, Prefix-4.png and
// Prefix-8.png.
std::vector<TExportFile> FramePngExports(const T256BmpObject& Composite, const std::string& Prefix);
std::string FrameFileName(const std::string& Prefix, int32_t Bit);

// The palette in index order, with comments naming every row's range and the
// animated block; Cycled is the typed animation count as the view uses it.
TExportFile GimpPaletteExport(const TPaletteView& View, int32_t Cycled, const std::string& Path);
std::string GimpPaletteText(const TPaletteView& View, int32_t Cycled, const std::string& Name);

TExportFile PaletteMapExport(const T256BmpObject& Composite, const std::string& Path);

// Writes File's bytes into Save (not committed): what that came to (ENOMEM for a file
// that could not be made in memory).
TSaveResult WriteExport(const TExportFile& File, TSafeSave& Save);

// Saves files as one: Write puts every file's bytes into a new file beside its
// target, Commit then puts them all in place. When a write fails nothing is put in
// place; files not committed are removed when the save goes.
class TExportSave {
 public:
  bool Write(std::span<const TExportFile> Files);
  bool Commit();

  // What the save came to, for every file named: "a.png、b.pngに保存しました。", or
  // the error of the file that failed, followed by the files that are new all the
  // same (their old ones could not be put back) and where their old bytes are.
  std::string StatusText() const;
  const std::string& FailedPath() const { return FFailedPath; }
  int Errno() const { return FFailure.Errno; }

 private:
  bool Fail(const std::string& Path, const TSaveResult& Result);

  TSafeSaveSet FSaves;
  bool FFailed = false;
  std::string FFailedPath;
  TSaveResult FFailure;
  std::string FNotPutBack;
};
