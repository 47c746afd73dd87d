// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary working folder and picture files for the tests of the items, the item
// list and the composer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/MemoryList.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestBmp.h"

namespace listtest {

// Row captions as Shift-JIS bytes, spelled out so that the tests do not share them
// with the code under test.
inline const std::string kColor = "\x90\x46\x90\x94=";                     // 色数=
inline const std::string kTransparent = "\x93\xA7\x96\xBE\x90\x46=";       // 透明色=
inline const std::string kMask = "\x95\x5C\x8E\xA6\xCB\xDF\xB8\xBE\xD9=";  // 表示ﾋﾟｸｾﾙ=
inline const std::string kGap = "\x8C\x84\x8A\xD4\x90\x46\x90\x94=";       // 隙間色数=
inline const std::string kAnimOn = "\xB1\xC6\xD2\x82\xB7\x82\xE9";         // ｱﾆﾒする
inline const std::string kAnimOff = "\xB1\xC6\xD2\x82\xB5\x82\xC8\x82\xA2";  // ｱﾆﾒしない

inline std::string Spaces(size_t n) { return std::string(n, ' '); }

// The file's palette entry n of a picture made by Picture(): blue = n + Tag, green =
// Tag, red = 0x80 | n, so every picture's colours differ from every other's.
inline uint32_t TaggedQuad(uint32_t n, uint32_t Tag) {
  return ((n + Tag) & 0xFF) | ((Tag & 0xFF) << 8) | (((0x80 | n) & 0xFF) << 16);
}

// Writes a 320 x 400 picture whose pixel p (file order) holds Index(p), with the
// palette TaggedQuad(n, Tag). Fails the test when the file cannot be written.
inline void WritePicture(const std::string& Path, const std::function<uint8_t(int)>& Index, uint32_t Tag = 0) {
  testbmp::Fields fields;
  for (uint32_t n = 0; n < 256; ++n) fields.palette[n] = TaggedQuad(n, Tag);
  for (int p = 0; p < 128000; ++p) fields.pixels[static_cast<size_t>(p)] = Index(p);
  ASSERT_TRUE(testbmp::WriteFile(Path, testbmp::Build(fields))) << Path;
}

// A picture that uses the file indices 0 .. Colors - 1, cycling through them.
inline void WriteColors(const std::string& Path, int Colors, uint32_t Tag = 0) {
  WritePicture(Path, [Colors](int p) { return static_cast<uint8_t>(p % Colors); }, Tag);
}

// Runs each test in a new empty folder, removed afterwards; file names in the tests
// are relative to it.
class TempFolderTest : public ::testing::Test {
 protected:
  static bool Exists(const std::string& Path) { return std::filesystem::exists(Path); }

  TempDir Dir;
  const std::filesystem::path Folder = Dir.path();

 private:
  TWorkingFolder InFolder{Dir.path()};
};

// Stands in for the settings dialogs confirmed with OK: stores the values it holds
// into the picture or gap being edited, as the dialogs do.
class SettingsEditor : public TItemEditor {
 public:
  void EditPicture(T256BmpObject& Bmp) override {
    if (Transparent) Bmp.Transparent = *Transparent;
    if (Anim) Bmp.Anim = *Anim;
    if (ShowMask) Bmp.ShowMask = *ShowMask;
  }
  void EditGap(TOfsItemObject& Gap) override {
    if (NumColors) Gap.NumColors = *NumColors;
    if (Anim) Gap.Anim = *Anim;
  }
  std::optional<int32_t> Transparent, ShowMask, NumColors;
  std::optional<bool> Anim;
};

// An item list over in-memory controls, in a temporary folder, whose settings
// dialogs are Editor.
class ListTest : public TempFolderTest, public TMemoryList {
 protected:
  ListTest() : TMemoryList(&Editor) {}

  // Writes a picture of Colors colours and adds it as row 0.
  void AddPicture(const std::string& Path, int Colors, uint32_t Tag = 0) {
    WriteColors(Path, Colors, Tag);
    ASSERT_EQ(List->AddBmp(Path), "画像を読み込みました。");
  }

  // Confirms the settings dialog of the selected row with Settings.
  void Edit(const SettingsEditor& Settings) {
    Editor = Settings;
    List->EditItem();
    Editor = SettingsEditor();
  }

  SettingsEditor Editor;
};

}  // namespace listtest
