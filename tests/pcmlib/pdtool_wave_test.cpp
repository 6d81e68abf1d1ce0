// pdtool wave end to end: the options reach the library, failures give the library's message.
#include <base/byte_reader.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "fixtures.h"
#include "support/pdtool_runner.h"
#include "support/temp_dir.h"
#include "support/wav_writer.h"

namespace orv::pcmlib::test {
namespace {

using orv::testing::ToolRun;

// Every run goes by the manual clock, so playing and recording take no real time.
ToolRun pdtool(const std::string& arguments) {
  return orv::testing::run_pdtool("--manual-clock " + arguments);
}

TEST(PdtoolWave, PlaysWithARangeAndAMapRecordsAndReportsFailures) {
  orv::testing::TempDir dir;
  orv::testing::ScopedEnv windows("ORVANE_WINDOWS_DIR", dir.make_dir("windows"));
  // A pattern and not a constant, so that a range starting at the wrong byte shows up in the
  // comparison. At 8 bits mono one byte is one frame.
  const auto sound = orv::testing::pattern_bytes(3000, 7);
  const std::string file = dir.at("in.wav");
  orv::testing::write_wav_file(file, 8000, 1, 8, sound);

  // With no map given, a mono file needs no mixing, which the tool reports as unchanged.
  ToolRun info = pdtool("wave info '" + file + "'");
  EXPECT_EQ(info.status, 0) << info.out;
  EXPECT_NE(info.out.find("format: PCM, 1 channel, 8000 Hz, 8 bits"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("playback: unchanged"), std::string::npos) << info.out;

  const std::string capture = dir.at("out.wav");
  // The map puts the single channel on both sides, so the capture has two channels although the
  // file has one.
  ToolRun play = pdtool("wave play '" + file + "' --start 100 --end 1100 --map 1,1 --wave-out 'capture:" + capture + "'");
  EXPECT_EQ(play.status, 0) << play.out;
  ByteVec stereo;
  // The end is exclusive: bytes 100 to 1099 are played, each one twice, for 2000 bytes of stereo
  // sound.
  for (std::size_t i = 100; i < 1100; ++i) stereo.insert(stereo.end(), {sound[i], sound[i]});
  EXPECT_EQ(read_file(capture), orv::testing::wav_image(8000, 2, 8, stereo));

  const std::string take = dir.at("take.wav");
  ToolRun record = pdtool("wave record '" + take + "' --rate 8000 --channels 1 --bits 8 --seconds 1 --wave-in 'file:" + file + "'");
  EXPECT_EQ(record.status, 0) << record.out;
  ByteVec expected(sound.begin(), sound.end());
  // One second at 8000 Hz, 8 bits mono is 8000 bytes, so 5000 of them are silence, which is 0x80
  // in unsigned 8-bit samples.
  expected.resize(8000, 0x80);  // the source's 3000 bytes, then silence
  EXPECT_EQ(read_file(take), orv::testing::wav_image(8000, 1, 8, expected));

  const std::string bad = dir.at("bad.wav");
  // A hundred bytes without a RIFF signature: the file can be read, so the message is about its
  // format.
  write_file(bad, ByteVec(100, 'x'));
  ToolRun refused = pdtool("wave play '" + bad + "' --wave-out null");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("The Wave file has an unknown file format!"), std::string::npos) << refused.out;
  // An output name that leads to no driver gives the library's own message and status 1, like the
  // refused file.
  ToolRun no_driver = pdtool("wave play '" + file + "' --wave-out speaker");
  EXPECT_EQ(no_driver.status, 1);
  EXPECT_NE(no_driver.out.find("No driver for playing and recording Wave audio installed."), std::string::npos) << no_driver.out;
  // A map that is not accepted ends with status 2, apart from the 1 that failures in the library
  // give.
  EXPECT_EQ(pdtool("wave play '" + file + "' --map 2,1").status, 2);
}

TEST(PdtoolWave, RefusalsNameTheFeatureAndFailedWritesTheirReason) {
  orv::testing::TempDir dir;
  orv::testing::ScopedEnv windows("ORVANE_WINDOWS_DIR", dir.make_dir("windows"));
  const ByteVec fmt = chunk("fmt ", pcm_format(1, 8000, 8));
  const ByteVec data = chunk("data", orv::testing::pattern_bytes(100, 3));
  ByteVec extensible = pcm_format(1, 8000, 8);
  extensible.insert(extensible.end(), {0, 0});
  struct Refused {
    const char* name;
    ByteVec file;
    const char* feature;
  };
  // Each text is the beginning of the refusal that the chunk walk gives, so the tool must pass the
  // reason on and not just the general message.
  const Refused refused[] = {
      {"list.wav", riff({fmt, chunk("LIST", {'I', 'N', 'F', 'O'}), data}), "a \"LIST\" chunk between \"fmt \" and \"data\""},
      {"fact.wav", riff({fmt, chunk("fact", {100, 0, 0, 0}), data}), "a \"fact\" chunk between \"fmt \" and \"data\""},
      {"ext.wav", riff({chunk("fmt ", extensible), data}), "a \"fmt \" chunk of 18 bytes"},
  };
  for (const Refused& r : refused) {
    const std::string file = dir.at(r.name);
    write_file(file, r.file);
    // Both commands read the header, so both must refuse the file with the same text.
    for (const std::string& command : {"wave info '" + file + "'", "wave play '" + file + "' --wave-out null"}) {
      const ToolRun run = pdtool(command);
      EXPECT_EQ(run.status, 1) << command;
      EXPECT_NE(run.out.find(std::string("The Wave file has an unknown file format! (") + r.feature), std::string::npos)
          << command << "\n" << run.out;
    }
  }

  const std::string source = dir.at("in.wav");
  // 16000 bytes are exactly the two seconds recorded below, so the source does not run dry before
  // the recording ends.
  orv::testing::write_wav_file(source, 8000, 1, 8, orv::testing::pattern_bytes(16000, 5));
  const std::string record = " --rate 8000 --channels 1 --bits 8 --seconds 2 --wave-in 'file:" + source + "'";
  // On Linux each write to /dev/full fails with "No space left on device", which gives a full disk
  // without filling one.
  const ToolRun full = pdtool("wave record /dev/full" + record);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.out.find("/dev/full: An I/O error occured writing the Wave file! (cannot write /dev/full: No space "
                          "left on device)"),
            std::string::npos)
      << full.out;
  // Cleaning up after the failed recording must not remove the target or put a regular file in its
  // place: it has to be a character device still.
  struct stat node {};
  ASSERT_EQ(::stat("/dev/full", &node), 0);
  EXPECT_TRUE(S_ISCHR(node.st_mode));

  // A file size limit makes the disk run out during the recording: the failure is reported and the
  // header describes what reached the file.
  const std::string take = dir.at("take.wav");
  // Going over the limit raises SIGXFSZ, which would kill the tool; ignored in the shell, it stays
  // ignored in the tool, and the write fails with an error instead. In the 512-byte blocks of a
  // POSIX shell, 16 is 8192 bytes, less than the whole recording needs. The limit has to be set in
  // the shell that starts the tool, so the command line is spelled out here.
  const ToolRun cut = orv::testing::run_command("trap '' XFSZ; ulimit -f 16; " + std::string(ORVANE_BIN_DIR) +
                                                "/pdtool --manual-clock wave record '" + take + "'" + record + " 2>&1");
  EXPECT_EQ(cut.status, 1) << cut.out;
  EXPECT_NE(cut.out.find("the recording stopped early: cannot write " + take + ": "), std::string::npos) << cut.out;
  const ByteVec kept = read_file(take);
  // The header takes 12 + 24 + 8 = 44 bytes and the full recording 44 + 2 * 8000 = 16044, so these
  // bounds show that some sound was kept and some was lost.
  ASSERT_GT(kept.size(), 44u);
  EXPECT_LT(kept.size(), 16044u);
  // Offset 40 holds the length of the data chunk, which must count the bytes that were written and
  // not the two seconds asked for.
  EXPECT_EQ(orv::base::le32_at(kept, 40), kept.size() - 44);
}

}  // namespace
}  // namespace orv::pcmlib::test
