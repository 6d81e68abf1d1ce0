// The four picture encodings of FLM films, both ways. A picture is w x h bytes, top row first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orv::flmc {

using Pixels = std::span<const std::uint8_t>;

std::vector<std::uint8_t> encode_raw(Pixels picture);
std::vector<std::uint8_t> encode_runs(Pixels picture);
std::vector<std::uint8_t> encode_literals(Pixels picture);
// Only the pixels whose `keep` entry is false are listed (the others stay as the frame has them);
// `keep` empty lists every pixel.
std::vector<std::uint8_t> encode_pixel_list(Pixels picture, const std::vector<bool>& keep);

// The picture that `data` in encoding `encoding` draws over `base` (w x h); `listed`, when given,
// marks the pixels a pixel list set. Nothing when the data does not decode cleanly: runs or
// literals that stop short of the picture or run past it, a pixel list that leaves the picture or
// ends inside a group, raw data of the wrong size.
std::optional<std::vector<std::uint8_t>> decode_picture(std::uint8_t encoding, std::span<const std::uint8_t> data,
                                                        int width, int height, std::vector<std::uint8_t> base,
                                                        std::vector<bool>* listed = nullptr);

}  // namespace orv::flmc
