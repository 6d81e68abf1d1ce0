// The wavetable builder: the file layout, the computed default set, and the SoundFont import.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>

#include "procedural.h"
#include "sf2_import.h"
#include "support/temp_dir.h"
#include "synth_rig.h"
#include "wtb_file.h"
#include "wavetable/source.h"
#include "wavetable/wtb_reader.h"

namespace {

using namespace synthtest;

TEST(WavetableFile, WritesWhatItReadsBack) {
  std::vector<wtb::Instrument> set = {instrument({1, 2, 3}, 61, 11025, 1, 2), instrument({}, 0, 8000),
                                      instrument(ramp(300), 72, 44100, wtb::kNoLoop, 299)};
  set[0].name = "first";
  set[1].name = "";
  set[2].name = std::string(300, 'n');  // cut to 255
  const auto image = wtb::write(set);
  ASSERT_EQ(std::string(image.begin(), image.begin() + 6), "Z&QWTB");
  // Read back by SEQLIB's own reader.
  orv::seqlib::wavetable::MemorySource source(image);
  const auto result = orv::seqlib::wavetable::load(source, orv::seqlib::wavetable::Needs().set(), 1u << 30);
  ASSERT_EQ(result.error, orv::seqlib::wavetable::LoadError::none);
  ASSERT_EQ(result.samples->Count(), 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const TWaveSample& got = *result.samples->Sample(k);
    const auto& want = set[static_cast<std::size_t>(k)];
    EXPECT_EQ(std::string(got.Name, got.NameLength), want.name.substr(0, 255));
    EXPECT_EQ(+got.SampleRate, want.sample_rate_hz);
    EXPECT_EQ(+got.RootKey, want.root_key);
    EXPECT_EQ(+got.LoopStart, want.loop_start);
    EXPECT_EQ(+got.LoopEnd, want.loop_end);
    EXPECT_EQ(std::vector<std::uint8_t>(got.Data, got.Data + got.Length), want.data);
  }
}

TEST(WavetableFile, SeqlibFollowsThePointerToTheFirstEntry) {
  // Header at 0, the pointer word at 300, the entries at 400: nothing where a writer would
  // usually put them.
  const std::vector<wtb::Instrument> one = {instrument({9, 8, 7}, 64, 16000)};
  auto plain = wtb::write(one);
  std::vector<std::uint8_t> image(plain.begin(), plain.begin() + 266);
  auto put32 = [&image](std::size_t at, std::uint32_t v) {
    if (image.size() < at + 4) image.resize(at + 4, 0xEE);
    for (int i = 0; i < 4; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(266, 300);
  put32(300, 400);
  image.resize(400, 0xEE);
  image.insert(image.end(), plain.begin() + 274, plain.end());
  orv::seqlib::wavetable::MemorySource source(image);
  const auto result = orv::seqlib::wavetable::load(source, orv::seqlib::wavetable::Needs().set(), 1u << 30);
  ASSERT_EQ(result.error, orv::seqlib::wavetable::LoadError::none);
  const TWaveSample* s = result.samples->Sample(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(+s->RootKey, 64);
  ASSERT_EQ(+s->Length, 3);
  EXPECT_EQ(s->Data[0], 9);
}

TEST(DefaultInstrumentSet, HasEveryProgramAndTheGeneralMidiDrums) {
  const auto set = wtb::procedural_set();
  ASSERT_EQ(set.size(), 256u);
  EXPECT_EQ(set[0].name, "Acoustic Grand Piano");
  EXPECT_EQ(set[127].name, "Gunshot");
  EXPECT_EQ(set[128 + 38].name, "Acoustic Snare");
  for (int k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    const auto& ins = set[static_cast<std::size_t>(k)];
    const bool drum_key_in_use = k >= 128 + 35 && k <= 128 + 81;
    EXPECT_EQ(ins.data.empty(), k >= 128 && !drum_key_in_use);
    EXPECT_LE(ins.data.size(), wtb::kMaxSampleBytes);
    if (ins.loop_start != wtb::kNoLoop) {
      // A loop that ends on the sample's last byte and joins without a jump.
      ASSERT_EQ(ins.loop_end, ins.data.size() - 1);
      EXPECT_LE(std::abs(ins.data[ins.loop_end] - ins.data[ins.loop_start - 1u]), 3);
    }
  }
  // Sustained families loop; pianos are cut by their note off; drums ring out.
  EXPECT_NE(set[16].loop_start, wtb::kNoLoop);  // organ
  EXPECT_NE(set[48].loop_start, wtb::kNoLoop);  // strings
  EXPECT_EQ(set[0].loop_start, wtb::kNoLoop);
  EXPECT_NE(set[0].loop_end, wtb::kNoLoop);
  EXPECT_EQ(set[128 + 36].loop_end, wtb::kNoLoop);
  // The build's GENMIDI.WTB is this set.
  EXPECT_EQ(wtb::write(set), read_file(std::string(ORVANE_BIN_DIR) + "/GENMIDI.WTB"));
}

TEST(DefaultInstrumentSet, AFluteAtKey69SoundsNear440Hz) {
  // Through the whole chain: the computed flute, the synthesis' stepping, the output.
  orv::testing::TempDir dir;
  const auto set = wtb::procedural_set();
  const auto samples = collection_of(set);
  Seqlib seqlib;
  ASSERT_TRUE(seqlib.load(*samples));
  Song song(120, 120);
  const int t = song.add_track(0, 73);
  song.note(t, 0, 480, 69);  // 2 s
  song.finish();
  const auto out = render(dir.at("flute.wav"), song.get(), {22050, 16, 1}, 1);
  ASSERT_GT(out.values.size(), 22050u * 2);
  int rising = 0;
  for (std::size_t i = 22050 / 2; i < 22050 * 3 / 2; ++i) rising += out.values[i - 1] < 0 && out.values[i] >= 0;
  // Key 69 plays at 440 * (the set's 261.63 Hz root) / (the synthesis' 261 Hz): 441 Hz.
  EXPECT_NEAR(rising, 441, 3);
}

// A SoundFont 2 image built chunk by chunk.
class FontBuilder {
 public:
  struct Sample {
    std::vector<std::int16_t> points;
    std::uint32_t rate;
    std::uint8_t root;
    std::uint32_t loop_start, loop_end;  // relative to the sample's start
  };
  struct ZoneSpec {
    std::uint8_t lo, hi;
    std::uint16_t sample;
    std::uint16_t modes;
  };

  void sample(const Sample& s) { samples_.push_back(s); }
  // A preset of one instrument whose zones are `zones`.
  void preset(std::uint16_t bank, std::uint16_t number, std::vector<ZoneSpec> zones) {
    presets_.push_back({bank, number, {std::move(zones)}});
  }
  // A preset laying several instruments over every key, as drum kits do: a preset zone without a
  // key range for each.
  void kit(std::uint16_t bank, std::uint16_t number, std::vector<std::vector<ZoneSpec>> instruments) {
    presets_.push_back({bank, number, std::move(instruments)});
  }

  std::vector<std::uint8_t> build() const {
    Bytes smpl, phdr, pbag, pgen, inst, ibag, igen, shdr;
    std::vector<std::uint32_t> starts;
    for (const Sample& s : samples_) {
      starts.push_back(static_cast<std::uint32_t>(smpl.size() / 2));
      for (std::int16_t p : s.points) put16(smpl, static_cast<std::uint16_t>(p));
      for (int i = 0; i < 46; ++i) put16(smpl, 0);  // the format's zero points after each sample
    }
    std::uint16_t ibag_index = 0, igen_index = 0, pbag_index = 0, pgen_index = 0, inst_index = 0;
    for (const auto& [bank, number, instruments] : presets_) {
      name(phdr, "preset");
      put16(phdr, number);
      put16(phdr, bank);
      put16(phdr, pbag_index);
      put32(phdr, 0), put32(phdr, 0), put32(phdr, 0);
      for (const auto& zones : instruments) {
        put16(pbag, pgen_index), put16(pbag, 0);
        ++pbag_index;
        put16(pgen, 41), put16(pgen, inst_index++);
        ++pgen_index;
        name(inst, "inst");
        put16(inst, ibag_index);
        for (const ZoneSpec& z : zones) {
          put16(ibag, igen_index), put16(ibag, 0);
          ++ibag_index;
          put16(igen, 43), put16(igen, static_cast<std::uint16_t>(z.lo | (z.hi << 8)));
          put16(igen, 54), put16(igen, z.modes);
          put16(igen, 53), put16(igen, z.sample);
          igen_index += 3;
        }
      }
    }
    name(phdr, "EOP");
    put16(phdr, 0), put16(phdr, 0), put16(phdr, pbag_index);
    put32(phdr, 0), put32(phdr, 0), put32(phdr, 0);
    put16(pbag, pgen_index), put16(pbag, 0);
    put16(pgen, 0), put16(pgen, 0);
    name(inst, "EOI");
    put16(inst, ibag_index);
    put16(ibag, igen_index), put16(ibag, 0);
    put16(igen, 0), put16(igen, 0);
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      const Sample& s = samples_[i];
      name(shdr, "sample");
      put32(shdr, starts[i]);
      put32(shdr, starts[i] + static_cast<std::uint32_t>(s.points.size()));
      put32(shdr, starts[i] + s.loop_start);
      put32(shdr, starts[i] + s.loop_end);
      put32(shdr, s.rate);
      shdr.push_back(s.root);
      shdr.push_back(0);
      put16(shdr, 0), put16(shdr, 1);
    }
    name(shdr, "EOS");
    for (int i = 0; i < 26; ++i) shdr.push_back(0);
    const Bytes sdta = list("sdta", {chunk("smpl", smpl)});
    const Bytes pdta = list("pdta", {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", Bytes(10, 0)),
                                     chunk("pgen", pgen), chunk("inst", inst), chunk("ibag", ibag),
                                     chunk("imod", Bytes(10, 0)), chunk("igen", igen), chunk("shdr", shdr)});
    Bytes body = {'s', 'f', 'b', 'k'};
    const Bytes info = list("INFO", {chunk("ifil", {2, 0, 1, 0})});
    for (const Bytes* part : {&info, &sdta, &pdta}) body.insert(body.end(), part->begin(), part->end());
    return chunk("RIFF", body);
  }

 private:
  using Bytes = std::vector<std::uint8_t>;
  static void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void put32(Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
  }
  static void name(Bytes& b, const char* text) {
    char n[20] = {};
    std::strncpy(n, text, sizeof n - 1);
    b.insert(b.end(), n, n + 20);
  }
  static Bytes chunk(const char* id, const Bytes& data) {
    Bytes b(id, id + 4);
    put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2) b.push_back(0);
    return b;
  }
  static Bytes list(const char* type, std::initializer_list<Bytes> chunks) {
    Bytes body(type, type + 4);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return chunk("LIST", body);
  }

  struct Preset {
    std::uint16_t bank, number;
    std::vector<std::vector<ZoneSpec>> instruments;
  };
  std::vector<Sample> samples_;
  std::vector<Preset> presets_;
};

std::vector<std::int16_t> sine_points(std::size_t count, double period) {
  std::vector<std::int16_t> p(count);
  for (std::size_t i = 0; i < count; ++i) p[i] = static_cast<std::int16_t>(16000 * std::sin(6.283185307 * static_cast<double>(i) / period));
  return p;
}

TEST(SoundFontImport, TakesMiddleCsSampleAndThePercussionBank) {
  FontBuilder font;
  // A long looped tone at 44100 Hz: too long for an entry, so it is resampled to fit.
  font.sample({sine_points(100000, 100), 44100, 62, 50000, 99000});
  // A drum hit of 2000 points recorded at its key 38.
  font.sample({sine_points(2000, 20), 22050, 38, 0, 0});
  font.sample({sine_points(500, 10), 22050, 36, 0, 0});
  font.preset(0, 0, {{0, 50, 2, 0}, {51, 127, 0, 1}});  // middle C takes sample 0
  font.preset(128, 0, {{36, 36, 2, 0}, {38, 40, 1, 0}});
  std::string error;
  const auto set = wtb::import_sf2(font.build(), error);
  ASSERT_TRUE(set) << error;

  const auto& piano = (*set)[0];
  EXPECT_EQ(piano.name, "Acoustic Grand Piano");
  EXPECT_EQ(piano.root_key, 62);
  // 99000 points up to the loop end, to 65534 bytes: the rate scales by the same factor.
  ASSERT_LE(piano.data.size(), wtb::kMaxSampleBytes);
  EXPECT_GT(piano.data.size(), 65000u);
  EXPECT_NEAR(static_cast<double>(piano.sample_rate_hz), 44100.0 * static_cast<double>(piano.data.size()) / 99000.0, 2.0);
  EXPECT_NEAR(static_cast<double>(piano.loop_start), 50000.0 * static_cast<double>(piano.data.size()) / 99000.0, 2.0);
  EXPECT_EQ(piano.loop_end, piano.data.size() - 1);
  EXPECT_TRUE((*set)[1].data.empty());  // no preset 1 in the font

  const auto& snare = (*set)[128 + 38];
  EXPECT_EQ(snare.name, "Acoustic Snare");
  EXPECT_EQ(snare.data.size(), 2000u);  // at its root key: as recorded
  EXPECT_EQ(snare.loop_end, wtb::kNoLoop);
  // Key 40 plays the same sample two semitones up, put in ahead of time.
  EXPECT_NEAR(static_cast<double>((*set)[128 + 40].data.size()), 2000 / std::pow(2.0, 2.0 / 12), 2.0);
  EXPECT_EQ((*set)[128 + 36].data.size(), 500u);
  EXPECT_TRUE((*set)[128 + 37].data.empty());  // no zone plays key 37
  EXPECT_TRUE((*set)[128 + 41].data.empty());
}

TEST(SoundFontImport, AKitOfOverlappingInstrumentsGivesEachKeyItsOwnSound) {
  // Three instruments laid over every key, each with sounds for a few keys only: a key takes its
  // sound from whichever instrument has one for it.
  FontBuilder font;
  for (const std::size_t length : {300u, 400u, 500u}) font.sample({sine_points(length, 10), 22050, 60, 0, 0});
  font.kit(128, 0, {{{27, 28, 0, 0}}, {{38, 38, 1, 0}, {40, 40, 1, 0}}, {{35, 36, 2, 0}, {49, 49, 2, 0}}});
  std::string error;
  const auto set = wtb::import_sf2(font.build(), error);
  ASSERT_TRUE(set) << error;
  for (const int key : {27, 28, 35, 36, 38, 40, 49}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE((*set)[static_cast<std::size_t>(128 + key)].data.empty());
  }
  EXPECT_TRUE((*set)[128 + 37].data.empty());
  // Each key is pitched from its sample's root (60): key 49 plays the third sample 11 semitones down.
  EXPECT_NEAR(static_cast<double>((*set)[128 + 49].data.size()), 500 / std::pow(2.0, (49 - 60) / 12.0), 3.0);
}

TEST(SoundFontImport, FluidR3TakesEveryGeneralMidiDrumKey) {
  const std::string font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " is not installed (Debian fluid-soundfont-gm)";
  std::string error;
  const auto set = wtb::import_sf2_file(font, error);
  ASSERT_TRUE(set) << error;
  for (int key = 35; key <= 81; ++key) {
    SCOPED_TRACE(key);
    EXPECT_FALSE((*set)[static_cast<std::size_t>(128 + key)].data.empty());
  }
}

TEST(SoundFontImport, RefusesWhatIsNotASoundFont) {
  FontBuilder font;
  font.sample({sine_points(100, 10), 22050, 60, 0, 0});
  font.preset(0, 0, {{0, 127, 0, 0}});
  auto good = font.build();
  std::string error;
  ASSERT_TRUE(wtb::import_sf2(good, error)) << error;

  EXPECT_FALSE(wtb::import_sf2(std::vector<std::uint8_t>(good.begin(), good.begin() + 40), error));
  EXPECT_FALSE(error.empty());
  auto not_riff = good;
  not_riff[8] = 'X';
  EXPECT_FALSE(wtb::import_sf2(not_riff, error));
  EXPECT_NE(error.find("SoundFont"), std::string::npos);
  // Chunk sizes beyond the file are clamped, never followed.
  auto huge = good;
  huge[4] = huge[5] = huge[6] = 0xFF;
  EXPECT_TRUE(wtb::import_sf2(huge, error)) << error;
}

}  // namespace
