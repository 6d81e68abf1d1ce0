// The one failure rule of the byte reader and the round trip of every value through the writer.
#include <base/byte_reader.h>
#include <base/byte_writer.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

using orv::base::ByteReader;
using orv::base::ByteWriter;

TEST(ByteReader, ReadsEachWidthInItsByteOrder) {
  // The reads below run through the array without gaps: 4 + 4 + 2 + 2 + 2 + 1 bytes, which leaves
  // one of the 16.
  const std::array<std::uint8_t, 16> data{0x12, 0x34, 0x56, 0x78, 0x12, 0x34, 0x56, 0x78,
                                          0xFF, 0xFE, 0x81, 0x00, 0x00, 0x00, 0x7F, 0x00};
  ByteReader r(data);
  EXPECT_EQ(*r.u32le(), 0x78563412u);
  EXPECT_EQ(*r.u32be(), 0x12345678u);
  EXPECT_EQ(*r.i16le(), -257);  // 0xFEFF
  EXPECT_EQ(*r.vlq(), 0x80u);            // 0x81 0x00
  EXPECT_EQ(*r.u16be(), 0x0000u);
  EXPECT_EQ(*r.u8(), 0x7Fu);
  EXPECT_EQ(r.remaining(), 1u);
}

// Every fixed-size read that does not fit fails and leaves the position alone.
TEST(ByteReader, AShortReadFailsWholeAndKeepsThePosition) {
  // Reading starts at position 1, so two bytes are left and each read in the table asks for at
  // least three. For expect, the two bytes present do match, and it still may not consume them.
  const std::array<std::uint8_t, 3> data{1, 2, 3};
  const std::vector<std::pair<const char*, std::function<bool(ByteReader&)>>> reads{
      {"u32le", [](ByteReader& r) { return r.u32le().has_value(); }},
      {"u32be", [](ByteReader& r) { return r.u32be().has_value(); }},
      {"i32le", [](ByteReader& r) { return r.i32le().has_value(); }},
      {"take", [](ByteReader& r) { return r.take(3).has_value(); }},
      {"sub", [](ByteReader& r) { return r.sub(3).has_value(); }},
      {"skip", [](ByteReader& r) { return r.skip(3); }},
      {"expect", [](ByteReader& r) { return r.expect("\x02\x03X"); }},
      {"vlq", [](ByteReader& r) { return r.vlq().has_value(); }},
  };
  const std::array<std::uint8_t, 3> runaway{0x80, 0x80, 0x80};  // a quantity cut off by the end
  for (const auto& [name, read] : reads) {
    // The quantity needs its own data: in the other array the byte at position 1 is 2, which has
    // no continuation bit and would be a complete value.
    ByteReader r(name == std::string_view("vlq") ? std::span<const std::uint8_t>(runaway) : std::span<const std::uint8_t>(data), 1);
    EXPECT_FALSE(read(r)) << name;
    EXPECT_EQ(r.position(), 1u) << name;
  }
  ByteReader r(data);
  // Seeking to the size itself is allowed and means the end; one past it fails.
  EXPECT_FALSE(r.seek(4));
  EXPECT_TRUE(r.seek(3));
  EXPECT_TRUE(r.at_end());
  // take_upto shortens its request to what is left instead of failing, so at the end it returns an
  // empty block.
  EXPECT_EQ(r.take_upto(10).size(), 0u);
}

TEST(ByteReader, QuantitiesLongerThanFourBytesAreRefused) {
  // Four bytes with the continuation bit set need a fifth, and the failed read goes back to the
  // start.
  const std::array<std::uint8_t, 5> data{0x81, 0x80, 0x80, 0x80, 0x00};
  ByteReader r(data);
  EXPECT_FALSE(r.vlq());
  EXPECT_EQ(r.position(), 0u);
}

TEST(ByteFields, FieldsAtOffsetsAreCheckedAgainstTheBlock) {
  const std::array<std::uint8_t, 4> data{0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(*orv::base::le32_at(data, 0), 0x04030201u);
  EXPECT_EQ(*orv::base::be16_at(data, 2), 0x0304u);
  // A 16-bit field at offset 3 would need byte 4, one past the block.
  EXPECT_FALSE(orv::base::le16_at(data, 3));
  EXPECT_FALSE(orv::base::le32_at(data, 1));
  EXPECT_FALSE(orv::base::le16_at(data, SIZE_MAX));  // no wrap-around of offset + width
  EXPECT_FALSE(orv::base::u8_at(data, 4));
}

TEST(ByteWriter, WhatItWritesTheReaderReadsBack) {
  ByteWriter w;
  w.text("MThd");
  w.u32be(6);
  w.u16le(0xBEEF);
  // The values sit at the changes of encoded length: 0x7F fits in one byte, 0x80 needs two, 0x4000
  // three, and 0x0FFFFFFF is the largest that fits in four.
  for (std::uint32_t v : {0u, 0x7Fu, 0x80u, 0x3FFFu, 0x4000u, 0x0FFFFFFFu}) w.vlq(v);
  w.zeros(2);
  // Offset 4 is the number written right after the four letters; patching it from 6 to 7 moves
  // nothing else.
  ASSERT_TRUE(w.patch_u32be(4, 7));
  // Four bytes starting three before the end would reach one past it, so the patch is refused.
  EXPECT_FALSE(w.patch_u32le(w.size() - 3, 1));

  ByteReader r(w.view());
  EXPECT_TRUE(r.expect("MThd"));
  EXPECT_EQ(*r.u32be(), 7u);
  EXPECT_EQ(*r.u16le(), 0xBEEFu);
  for (std::uint32_t v : {0u, 0x7Fu, 0x80u, 0x3FFFu, 0x4000u, 0x0FFFFFFFu}) EXPECT_EQ(*r.vlq(), v);
  EXPECT_EQ(r.remaining(), 2u);

  std::array<std::uint8_t, 4> fixed{};
  // The lowest byte goes first, so the 0x04 of 0x01020304 lands at index 0.
  EXPECT_TRUE(orv::base::put_le32(fixed, 0, 0x01020304));
  EXPECT_EQ(fixed[0], 0x04);
  EXPECT_FALSE(orv::base::put_be16(fixed, 3, 1));
  EXPECT_FALSE(orv::base::put_le16(fixed, SIZE_MAX, 1));
}

}  // namespace
