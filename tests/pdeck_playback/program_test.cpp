// Programs: files dropped together play one after the other, a program file from the command
// line or a drop starts at its first entry, and an entry that cannot be opened ends the program.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "media_files.h"
#include "support/wav_writer.h"

namespace orv::testing::playback {
namespace {

// Runs pdeck on session scripts and judges each program by the files the run leaves: window trees,
// box texts, the MIDI log and the wave capture. The caption in a tree tells which entry is
// current, and caption_line gives the text to look for. The waits move a manual clock, so the
// times in the MIDI log can be checked against the script. Each test writes its media before the
// run and checks the exit status before it reads any result.
std::string caption_line(const std::string& caption) { return "Orv_MediaWindow 0 \"" + caption + "\""; }

TEST(PdeckProgram, ThreeDroppedFilesPlayInOrder) {
  TempDir dir;
  const std::string song = dir.write("SONG.MID", song_bytes(2));
  const std::string picture = dir.write("PIC.BMP", bmp_bytes(40, 30));
  const std::string tone = dir.write("TONE.WAV", tone_bytes(1000));
  // The trees are taken at 1000, 2500, 3500 and 5000 ms: once inside each entry, away from the
  // changes, and once after the tone's end at about 4000 ms.
  const ToolRun r = run_pdeck(dir,
                              "drop 100 100 " + song + " " + picture + " " + tone + "\n"
                              "wait 1000\nwindows song.txt\n"
                              "wait 1500\nwindows picture.txt\n"   // the song ended at 2000 ms
                              "wait 1000\nwindows wave.txt\n"      // the picture's second ended at 3000 ms
                              "wait 1500\nwindows ended.txt\n"
                              "quit\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has_line_with(dir.read("song.txt").value_or(""), caption_line("SONG.MID")));
  const std::string shown = dir.read("picture.txt").value_or("");
  EXPECT_TRUE(has_line_with(shown, caption_line("PIC.BMP"))) << shown;
  EXPECT_TRUE(has_line_with(shown, "Orv_ShowWindow")) << shown;
  const std::string wave = dir.read("wave.txt").value_or("");
  EXPECT_TRUE(has_line_with(wave, caption_line("TONE.WAV"))) << wave;
  EXPECT_FALSE(has_line_with(wave, "Orv_ShowWindow")) << wave;
  EXPECT_TRUE(has_line_with(dir.read("ended.txt").value_or(""), caption_line("TONE.WAV")));

  const std::vector<LoggedMessage> notes = note_ons(read_midi_log(dir.read("midi.log").value_or("")));
  // Two notes are the whole of a two-second song, so it played through once and did not repeat.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_DOUBLE_EQ(notes[0].ms, 500.0);
  // The wave played whole through the wave output.
  const std::vector<std::uint8_t> captured = read_file_bytes(dir.at("wave.wav"));
  const std::string sent = tone_bytes(1000).substr(44);
  // The first 44 bytes are the WAV header. The capture may run on after the tone, but a shorter
  // one must stop the test before the iterators below pass its end.
  ASSERT_GE(captured.size(), 44 + sent.size());
  EXPECT_EQ(std::string(captured.begin() + 44, captured.begin() + 44 + static_cast<long>(sent.size())), sent);
}

TEST(PdeckProgram, AProgramFileStartsFromTheCommandLineAndADropAndABadOneSaysSo) {
  TempDir dir;
  const std::string song = dir.write("SONG.MID", song_bytes(2));
  const std::string program = dir.write("LIST.PGM", program_bytes({"FILE^" + dos(song)}));
  // The bytes of an empty program except for the sixth letter, X in place of M. The explicit
  // length is needed because the data contains zeros, and a plain C string would end after
  // "Z&QPGX".
  const std::string bad = dir.write("BAD.PGM", std::string_view("Z&QPGX\x00\x01\x00\x00\x0e\x00\x00\x00", 14));
  // Return closes the error box before the good program is dropped. Neither step moves the clock,
  // so that drop still happens at 1000 ms.
  const ToolRun r = run_pdeck(dir,
                              "wait 1000\nwindows started.txt\n"
                              "boxes boxes.txt\n"
                              "drop 100 100 " + bad + "\nkey Return\n"
                              "drop 100 100 " + program + "\n"
                              "wait 1000\n"
                              "quit\n",
                              program);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has_line_with(dir.read("started.txt").value_or(""), caption_line("SONG.MID")));
  EXPECT_EQ(dir.read("boxes.txt").value_or(""),
            "\"Unknown File Format\" \"File BAD.PGM is not a valid Orvane Program file.\" stop OK*\n");
  // Started at 0 from the command line, and from its start again at 1000 ms by the drop.
  const std::vector<LoggedMessage> notes = note_ons(read_midi_log(dir.read("midi.log").value_or("")));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], (LoggedMessage{500.0, "903c64"}));
  // Had the first run gone on, the note at 1500 ms would be the song's second, key 3d; 3c shows
  // that the drop started it over.
  EXPECT_EQ(notes[1], (LoggedMessage{1500.0, "903c64"}));
}

TEST(PdeckProgram, AnEntryThatCannotBeOpenedEndsTheProgramThere) {
  TempDir dir;
  const std::string song = dir.write("SONG.MID", song_bytes(2));
  // GONE.WAV is only named, never written, so the first entry fails to open.
  const ToolRun r = run_pdeck(dir,
                              "boxes boxes.txt\n"
                              "drop 100 100 " + dir.at("GONE.WAV") + " " + song + "\n"
                              "key Return\n"
                              "wait 3000\nwindows after.txt\n"
                              "quit\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dir.read("boxes.txt").value_or(""), "\"MCI Error\" \"An error occured reading file GONE.WAV.\" stop OK*\n");
  EXPECT_TRUE(has_line_with(dir.read("after.txt").value_or(""), caption_line("Orvane PlayDeck Light")));
  // The 3000 ms wait is longer than the song, so its notes would be in the log if the program had
  // gone on to the second entry.
  EXPECT_TRUE(note_ons(read_midi_log(dir.read("midi.log").value_or(""))).empty());
}

}  // namespace
}  // namespace orv::testing::playback
