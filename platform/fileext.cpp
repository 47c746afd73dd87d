#include "platform/fileext.h"

#include <cstddef>

#include "platform/sjis.h"

namespace {

bool IsSeparatorOrDot(unsigned char c) { return c == '.' || c == '/' || c == '\\' || c == ':'; }

}  // namespace

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + n > s.size()) return false;
    auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < lo || second > hi) return false;
    for (size_t k = 2; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

namespace {

// The extension from the last dot after the last separator. In UTF-8 every byte of a
// multi-byte character is 0x80 or above, so a plain byte scan never mistakes one for
// a separator or a dot.
std::string ExtensionFrom(std::string_view name, bool sjis) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (sjis && IsSjisLeadByte(c)) {
      ++i;  // the second byte of a double-byte character is never a separator
      continue;
    }
    if (IsSeparatorOrDot(c)) last = i;
  }
  if (last == std::string_view::npos || name[last] != '.') return {};
  return std::string(name.substr(last));
}

}  // namespace

std::string ExtractFileExt(std::string_view name) { return ExtensionFrom(name, !IsValidUtf8(name)); }

std::string ExtractFileExtSjis(std::string_view sjisName) { return ExtensionFrom(sjisName, true); }

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
