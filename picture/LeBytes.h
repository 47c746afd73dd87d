// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian fields of a byte span, read and written through bounds checks: a read
// past the end gives 0 (a short file's missing bytes are zero), a write past the end
// is dropped.
#include <cstddef>
#include <cstdint>
#include <span>

inline uint32_t GetLe(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i)
    if (offset + i < bytes.size()) v |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return v;
}
inline uint16_t GetLe16(std::span<const uint8_t> bytes, size_t offset) { return static_cast<uint16_t>(GetLe(bytes, offset, 2)); }
inline uint32_t GetLe32(std::span<const uint8_t> bytes, size_t offset) { return GetLe(bytes, offset, 4); }

inline void PutLe(std::span<uint8_t> bytes, size_t offset, size_t width, uint32_t v) {
  for (size_t i = 0; i < width; ++i)
    if (offset + i < bytes.size()) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutLe16(std::span<uint8_t> bytes, size_t offset, uint16_t v) { PutLe(bytes, offset, 2, v); }
inline void PutLe32(std::span<uint8_t> bytes, size_t offset, uint32_t v) { PutLe(bytes, offset, 4, v); }
