// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shift-JIS conversions through iconv (code page 932 as glibc knows it).
#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <stdexcept>

#include "platform/sjis_scan.h"

namespace {

// One converter per direction and thread: opening an iconv descriptor costs far more
// than converting a list row, and a descriptor must not be shared between threads.
class TIconv {
 public:
  TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv_open failed: ") + from + " -> " + to);
  }
  ~TIconv() { iconv_close(cd_); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts through cd; every input sequence that cd cannot take (unmappable or
// malformed) becomes one "?" and the scan goes on after it. skip(pos) tells how many
// input bytes that sequence spans.
template <typename Skip>
std::string Convert(iconv_t cd, std::string_view in, Skip skip) {
  std::string out;
  out.resize(in.size() * 2 + 16);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  size_t used = 0;
  while (srcLeft > 0) {
    char* dst = out.data() + used;
    size_t dstLeft = out.size() - used;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    used = out.size() - dstLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ (cannot be converted) or EINVAL (cut off at the end of the text).
    size_t n = errno == EINVAL ? srcLeft : skip(std::string_view(src, srcLeft));
    if (n > srcLeft) n = srcLeft;
    src += n;
    srcLeft -= n;
    if (used == out.size()) out.resize(out.size() * 2);
    out[used++] = '?';
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  return out;
}

}  // namespace

std::string Utf8ToSjis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  thread_local TIconv cd("CP932", "UTF-8");
  return Convert(cd.get(), utf8, Utf8ReplacedLength);
}

std::string SjisToUtf8(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  thread_local TIconv cd("UTF-8", "CP932");
  return Convert(cd.get(), sjis, SjisCharacterLength);
}
