// The film player's source operations: reading, seeking and refilling the chunk buffer, from a
// file with the film at an offset and from memory.
#include "player/animviewer.h"

#include <gtest/gtest.h>
#include <platform/user.h>

#include <fstream>
#include <numeric>
#include <vector>

#include "support/manual_clock.h"
#include "support/message_box_capture.h"
#include "support/temp_dir.h"

namespace orv::animlib {
namespace {

// A player whose film is only its bytes.
class BytesPlayer final : public TAnimviewer {
 public:
  explicit BytesPlayer(HWND window, LONG chunk_buffer) : TAnimviewer(window, nullptr, chunk_buffer, 0, &film_tick) {}
  bool Step(bool) override { return false; }
  void Rewind() override {}
  BYTE FilmKind() override { return 0; }
  std::uint8_t* buffer() { return chunk_buffer_.data(); }
  std::size_t buffer_size() const { return chunk_buffer_.size(); }
};

class PlayerSource : public orv::testing::ManualClockTest {
 protected:
  void SetUp() override {
    ManualClockTest::SetUp();
    window_ = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::iota(bytes_.begin(), bytes_.end(), std::uint8_t{0});
  }
  HWND window_ = nullptr;
  std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(300);
  orv::testing::TempDir temp_;
};

TEST_F(PlayerSource, AFilmAtAnOffsetCountsItsPositionsFromItsStart) {
  const std::string path = temp_.at("inside.dat");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes_.data()), 300);
  BytesPlayer player(window_, 16);
  const TFilmSource source{path.c_str(), 100, 0};
  ASSERT_TRUE(player.Open(false, &source));
  EXPECT_EQ(player.Tell(), 0);
  EXPECT_EQ(player.TellAbsolute(), 100);
  std::uint8_t got[4] = {};
  ASSERT_TRUE(player.Read(got, 4));
  EXPECT_EQ(got[0], 100);
  player.Seek(150);
  EXPECT_EQ(player.Tell(), 150);
  EXPECT_EQ(player.TellAbsolute(), 250);
  // A read past the end fails and closes the file: every later read fails too.
  std::uint8_t rest[60] = {};
  EXPECT_FALSE(player.Read(rest, 60));
  player.Seek(0);
  EXPECT_FALSE(player.Read(got, 1));
  EXPECT_EQ(player.Tell(), -1);
}

TEST_F(PlayerSource, RefillsMoveTheUnreadTailAndNeverReadMoreThanRemains) {
  BytesPlayer player(window_, 16);
  ASSERT_EQ(player.buffer_size(), 16u);
  const TFilmSource source{bytes_.data(), 0, 40};
  ASSERT_TRUE(player.Open(true, &source));
  std::uint8_t* cursor = nullptr;

  LONG remaining = 0;
  EXPECT_TRUE(player.FillBuffer(remaining, cursor, -1));  // nothing asked for: nothing read
  EXPECT_EQ(player.Tell(), 0);

  remaining = 30;
  ASSERT_TRUE(player.FillBuffer(remaining, cursor, -1));  // the whole buffer
  EXPECT_EQ(remaining, 14);
  EXPECT_EQ(cursor, player.buffer());
  EXPECT_EQ(player.buffer()[15], 15);

  cursor = player.buffer() + 10;                         // 6 unread bytes
  ASSERT_TRUE(player.FillBuffer(remaining, cursor, 6));  // enough already: no read
  EXPECT_EQ(remaining, 14);
  EXPECT_EQ(cursor, player.buffer() + 10);

  ASSERT_TRUE(player.FillBuffer(remaining, cursor, 8));  // the tail moves, 10 more come after it
  EXPECT_EQ(cursor, player.buffer());
  EXPECT_EQ(remaining, 4);
  EXPECT_EQ(player.buffer()[0], 10);
  EXPECT_EQ(player.buffer()[6], 16);
  EXPECT_EQ(player.buffer()[15], 25);

  cursor = player.buffer() + 12;
  ASSERT_TRUE(player.FillBuffer(remaining, cursor, 8));  // limited to the 4 that remain
  EXPECT_EQ(remaining, 0);
  EXPECT_EQ(player.buffer()[4], 26);
  EXPECT_EQ(player.buffer()[7], 29);
  EXPECT_EQ(player.Tell(), 30);

  // A film in memory ends at its size: asking for more fails.
  remaining = 20;
  EXPECT_FALSE(player.FillBuffer(remaining, cursor, -1));
}

}  // namespace
}  // namespace orv::animlib
