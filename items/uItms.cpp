// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "items/uItms.h"

#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/sjis.h"

namespace {

// Row columns, in Shift-JIS bytes. Every row's animation text starts at byte 55 so
// that the columns line up in the list's fixed-pitch font.
constexpr size_t kNameColumn = 23;         // a name of this length or more is shortened
constexpr size_t kNameTail = 20;           // bytes of a long name that stay visible
constexpr size_t kColorColumn = 9;         // "色数=" and 4 bytes of number
constexpr size_t kTransparentColumn = 11;  // "透明色=" and 4 bytes of number
constexpr size_t kGapColumn = 13;          // "隙間色数=" and 4 bytes of number
constexpr size_t kGapFiller = 42;          // spaces between the gap count and its animation text
constexpr size_t kMaskDigits = 8;          // the most a mask takes in hexadecimal

// The captions of the row columns as Shift-JIS bytes.
constexpr std::string_view kColorCaption = "\x90\x46\x90\x94=";                      // 色数=
constexpr std::string_view kTransparentCaption = "\x93\xA7\x96\xBE\x90\x46=";        // 透明色=
constexpr std::string_view kMaskCaption = "\x95\x5C\x8E\xA6\xCB\xDF\xB8\xBE\xD9=";   // 表示ﾋﾟｸｾﾙ=
constexpr std::string_view kGapCaption = "\x8C\x84\x8A\xD4\x90\x46\x90\x94=";        // 隙間色数=
constexpr std::string_view kAnimOn = "\xB1\xC6\xD2\x82\xB7\x82\xE9";                 // ｱﾆﾒする
constexpr std::string_view kAnimOff = "\xB1\xC6\xD2\x82\xB5\x82\xC8\x82\xA2";        // ｱﾆﾒしない

// Appends Caption, the number in decimal, then Padding spaces, the three cut to
// Width bytes.
void AppendNumberColumn(std::string& Row, std::string_view Caption, int32_t Value, size_t Padding, size_t Width) {
  const size_t start = Row.size();
  char digits[16];
  const char* end = std::to_chars(std::begin(digits), std::end(digits), Value).ptr;
  Row += Caption;
  Row.append(digits, static_cast<size_t>(end - digits));
  Row.append(Padding, ' ');
  Row.resize(start + Width);
}

std::string NameColumn(const std::string& Utf8Name) {
  std::string name = Utf8ToSjis(Utf8Name);
  if (name.size() < kNameColumn) {
    name.resize(kNameColumn, ' ');
    return name;
  }
  // The cut is made at a byte position, even inside a double-byte character.
  return ".." + name.substr(name.size() - kNameTail) + " ";
}

// Appends the value's 32 bits in hexadecimal with capital letters, as "%X" writes
// them (printf's parsing of the format cost more than the rest of the row).
void AppendHexUpper(std::string& Row, int32_t Value) {
  char digits[kMaskDigits];
  const char* end = std::to_chars(std::begin(digits), std::end(digits), static_cast<uint32_t>(Value), 16).ptr;
  for (const char* c = digits; c != end; ++c) Row += *c >= 'a' && *c <= 'f' ? static_cast<char>(*c - 'a' + 'A') : *c;
}

std::string_view AnimText(bool Anim) { return Anim ? kAnimOn : kAnimOff; }

}  // namespace

// The base: an item of no kind, never listed.
std::string TItemBaseObject::GetText() { return std::string(); }
void TItemBaseObject::Edit() {}
bool TItemBaseObject::IsValid() { return false; }
bool TItemBaseObject::IsAnim() { return false; }
int32_t TItemBaseObject::GetNumColors() { return 0; }
void TItemBaseObject::SetColorOffset(int32_t) {}

TBmpItemObject::TBmpItemObject(const std::string& FileName, TItemEditor* Editor)
    : TItemBaseObject(Editor), Bmp(std::make_shared<T256BmpObject>(FileName)), FFileName(FileName) {
  Message = Bmp->Message;
}

TBmpItemObject::TBmpItemObject(std::shared_ptr<T256BmpObject> Loaded, const std::string& FileName,
                               TItemEditor* Editor)
    : TItemBaseObject(Editor), Bmp(std::move(Loaded)), FFileName(FileName) {
  Message = Bmp->Message;
}

T256BmpObject& TBmpItemObject::OwnBmp() {
  if (Bmp.use_count() > 1 || Bmp->FileName != FFileName) {
    Bmp = std::make_shared<T256BmpObject>(*Bmp);
    Bmp->FileName = FFileName;
  }
  return *Bmp;
}

TBmpItemObject::TBmpItemObject(const std::string& FileName, const TPictureSettings& Settings, TItemEditor* Editor)
    : TItemBaseObject(Editor), Bmp(std::make_shared<T256BmpObject>(FileName, Settings)), FFileName(FileName) {
  Message = Bmp->Message;
}

std::string TBmpItemObject::GetText() {
  std::string row = NameColumn(FFileName);
  row.reserve(row.size() + kColorColumn + kTransparentColumn + kMaskCaption.size() + kMaskDigits + 1 + kAnimOff.size());
  AppendNumberColumn(row, kColorCaption, GetNumColors(), 5, kColorColumn);
  AppendNumberColumn(row, kTransparentCaption, Bmp->Transparent, 5, kTransparentColumn);
  row += kMaskCaption;
  AppendHexUpper(row, Bmp->ShowMask);
  row += ' ';
  row += AnimText(Bmp->Anim);
  return row;
}

void TBmpItemObject::Edit() {
  if (Editor) Editor->EditPicture(OwnBmp());
}

bool TBmpItemObject::IsValid() { return Bmp->Loaded; }
bool TBmpItemObject::IsAnim() { return Bmp->Anim; }

// The same count that the merge adds to the composite for the picture.
int32_t TBmpItemObject::GetNumColors() { return LayerEntryCount(Bmp->NumColors, Bmp->Transparent); }

void TBmpItemObject::SetColorOffset(int32_t Offset) { Bmp->ColorOffset = Offset; }

std::string TBmpItemObject::GetFileName() const { return FFileName; }

std::string TOfsItemObject::GetText() {
  std::string row;
  row.reserve(kGapColumn + kGapFiller + kAnimOff.size());
  AppendNumberColumn(row, kGapCaption, NumColors, 8, kGapColumn);
  row.append(kGapFiller, ' ');
  row += AnimText(Anim);
  return row;
}

void TOfsItemObject::Edit() {
  if (Editor) Editor->EditGap(*this);
}

bool TOfsItemObject::IsValid() { return true; }
bool TOfsItemObject::IsAnim() { return Anim; }
int32_t TOfsItemObject::GetNumColors() { return NumColors; }
void TOfsItemObject::SetColorOffset(int32_t Offset) { ColorOffset = Offset; }

std::string RowTextToUtf8(const std::string& SjisRow) { return SjisToUtf8(SjisRow); }
