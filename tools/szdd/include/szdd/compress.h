// Compression into the SZDD format of the old "compress" utility, which VerInstallFile expands:
// the 14-byte header ("SZDD" 88 F0 27 33, method 'A', the original name's last character, the
// expanded length) and LZSS over a 4096-byte window that starts filled with blanks.
#pragma once

#include <base/byte_reader.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::szdd {

// The SZDD file for `data`; `missing_char` is the original name's character that the compressed
// name replaced by "_" (0 when none was replaced). Data over 4 GiB cannot be described by the
// header and gives an empty result.
std::vector<std::uint8_t> compress(base::Bytes data, char missing_char = 0);

// The name a compressed file takes, as the compress utility names it: the last character of a
// three-character extension becomes "_" (that character is the missing one), a shorter
// extension gets "_" appended, a name without one gets "._".
struct CompressedName {
  std::string name;
  char missing_char = 0;
};
CompressedName compressed_name(std::string_view name);

}  // namespace orv::szdd
