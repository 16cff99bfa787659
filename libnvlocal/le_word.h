// Little-endian words inside byte images.
//
// Record images that are stored verbatim (record arrays, name tables,
// string spaces) keep every multi-byte field little-endian in memory too,
// so that writing the image as bytes is already the stored form on any
// host.  These helpers read and write such fields at any alignment.
#pragma once

#include <cstdint>

inline uint16_t load_le16(const void* at) {
  auto p = static_cast<const unsigned char*>(at);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t load_le32(const void* at) {
  auto p = static_cast<const unsigned char*>(at);
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void store_le16(void* at, uint16_t value) {
  auto p = static_cast<unsigned char*>(at);
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void store_le32(void* at, uint32_t value) {
  auto p = static_cast<unsigned char*>(at);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}
