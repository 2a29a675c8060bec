// CRC-32 (ISO-HDLC: reflected polynomial 0xEDB88320, as zip and PNG use it): the checksum of
// each journal line and of each part of a written document.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tgdelta::record {

inline constexpr std::array<std::uint32_t, 256> kCrc32Table = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}();

// The CRC-32 of `bytes`; given the CRC-32 of what came before them (`crc`), that of the whole.
constexpr std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0) {
  crc ^= 0xFFFFFFFFu;
  for (const char c : bytes)
    crc = kCrc32Table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

static_assert(Crc32("123456789") == 0xCBF43926u, "the check value of CRC-32/ISO-HDLC");

}  // namespace tgdelta::record
