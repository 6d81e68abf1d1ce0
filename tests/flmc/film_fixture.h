// Scripts, pictures and films in a temporary folder for the film compiler's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture_file.h"
#include "support/temp_dir.h"

namespace orv::testing::flmc {

using Bytes = std::vector<std::uint8_t>;

class FilmTest : public ::testing::Test {
 protected:
  // A palette picture whose entry i is (i, 255 - i, i / 2): every entry tells itself apart.
  std::string picture(const std::string& name, int width, int height, const Bytes& pixels) const;
  // The film the script compiles to (failing the test on an error).
  Bytes compile(const std::string& script, const std::string& name = "film.txt") const;
  // The compiler's error, or "" when the script compiled.
  std::string compile_error(const std::string& script) const;
  TempDir temp_;
};

// The commands of a compiled film: everything after the 43-byte header.
Bytes commands(const Bytes& film);

// A picture with long runs, runs longer than 255 and 127, single pixels, colours above 0x80 and
// 0x80 itself: each encoder's boundaries.
Bytes varied_pixels(int width, int height);

}  // namespace orv::testing::flmc
