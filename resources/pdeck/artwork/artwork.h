// Every piece of PDECK's artwork, drawn in a fixed order, and the pack the program compiles in.
#pragma once

#include "canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv::pdeck::artwork {

struct Piece {
  std::uint8_t kind = 0;  // a pack entry kind of resources/pdeck/resources.h
  int number = 0;
  std::unique_ptr<Canvas> picture;  // for icons: the preview in their sixteen colours
  std::vector<std::uint8_t> bytes;  // what the pack holds
};

std::vector<Piece> draw_artwork();
std::vector<std::uint8_t> pack(const std::vector<Piece>& pieces);
// The picture of bitmap `number`, or null.
const Canvas* find_bitmap(const std::vector<Piece>& pieces, int number);

// Writes the contact sheets into `folder`: every piece at 1:1 and at 2x, and each panel as the
// user sees it with its keys, digits, indicators and device picture in place. Returns the files
// written, or an error message.
std::vector<std::string> write_contact_sheets(const std::vector<Piece>& pieces, const std::string& folder,
                                              std::string* error);

// Writes the program's icon (number 1) as an RGBA PNG, `scale` times its 32 x 32 pixels, for the
// desktop's menus and file manager.
bool write_desktop_icon(const std::vector<Piece>& pieces, int scale, const std::string& path, std::string* error);

}  // namespace orv::pdeck::artwork
