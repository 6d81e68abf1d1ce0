// A song through the wavetable synthesis: the wavetable beside the song or in the wavetable
// directory, what it renders in the wave capture, and the message when there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "media_files.h"
#include "support/wav_writer.h"

namespace orv::testing::playback {
namespace {

struct Place {
  const char* name;
  bool beside_song;
  bool in_wavetable_directory;
};

TEST(PdeckSynthesis, TheSongSoundsInTheWaveCaptureWhereverTheWavetableIsFound) {
  const Place places[] = {{"beside the song", true, false}, {"in the wavetable directory", false, true}, {"nowhere", false, false}};
  const std::string wavetable = std::string(ORVANE_BIN_DIR) + "/GENMIDI.WTB";
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    TempDir dir;
    const std::string song = dir.write("songs/SONG.MID", song_bytes(3));
    const std::string tables = dir.make_dir("tables");
    if (place.beside_song) std::filesystem::copy_file(wavetable, dir.at("songs/GENMIDI.WTB"));
    if (place.in_wavetable_directory) std::filesystem::copy_file(wavetable, dir.at("tables/GENMIDI.WTB"));
    dir.write("pdeck.ini", "[WINDOW]\nSHOWCMD=NORMAL\n[DESKTOP]\nMIDIMODE=1\n[WAVETABLE]\nWAVETABLEPATH=" + dos(tables) + "\n");
    const ToolRun r = run_pdeck(dir, "wait 1000\nboxes boxes.txt\nkey F5\nkey Return\nwait 2000\nquit\n", song);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::uint8_t> wave = read_file_bytes(dir.at("wave.wav"));
    if (!place.beside_song && !place.in_wavetable_directory) {
      EXPECT_EQ(dir.read("boxes.txt").value_or(""),
                "\"Wavetable Not Found\" \"Wavetable file for Wavetable Synthesis not found. Please check the Wavetable "
                "path.\" stop OK*\n");
      EXPECT_TRUE(wave.empty());
      continue;
    }
    EXPECT_EQ(dir.read("boxes.txt").value_or(""), "");
    // 11025 Hz, 8 bits as the settings say; the first note (at 500 ms) sounds.
    ASSERT_GT(wave.size(), 44u + 11025u);
    EXPECT_EQ(wave[24] | wave[25] << 8, 11025);
    EXPECT_EQ(wave[34], 8);
    int loud = 0;
    for (std::size_t i = 44 + 11025 / 2; i < wave.size(); ++i) loud += std::abs(wave[i] - 0x80) > 4 ? 1 : 0;
    EXPECT_GT(loud, 100);
  }
}

}  // namespace
}  // namespace orv::testing::playback
