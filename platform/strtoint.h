#pragma once
// The platform's standard integer conversion of typed text.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised by StrToInt. what() is the UTF-8 message "'<text>' は整数ではありません".
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// Leading blanks, an optional sign and decimal digits in the signed 32-bit range.
// Anything else (an empty text, trailing characters, overflow) throws EConvertError.
int32_t StrToInt(std::string_view text);

// Sums of counts in items, the list and the composition are signed 32-bit values
// that wrap around like the platform's integers instead of overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
