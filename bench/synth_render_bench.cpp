// Rendering a song through the wavetable synthesis, beside FluidSynth's file renderer on the
// same 60 s song at 44100 Hz, 16 bits.
//
// The song: 60 s at 120 bpm on nine channels and drums, dense enough to keep 32 voices busy.
// SEQLIB renders it with the default wavetable (32 voices, 8192-byte buffers) into a WAV file;
// FluidSynth renders it with Debian's General MIDI SoundFont:
//   fluidsynth -ni -F out.wav -r 44100 -R 0 -C 0 FluidR3_GM.sf2 song.mid
// Both write to the temporary folder. Printed: each side's real-time factor (seconds of audio per
// processor second) and the ratio, from the median of several runs, by processor time and by the
// clock.
#include <benchmark/benchmark.h>
#include <seqlib/seqlib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The nominal length, 30 bars of 2 s. Both real-time factors divide this by the time taken, not
// the length each side wrote.
constexpr double kSongSeconds = 60.0;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Builds the song in SEQLIB's model and saves it as a Standard MIDI File.
class BenchSong {
 public:
  BenchSong() {
    std::memset(&song_, 0, sizeof song_);
    song_.Division = 120;
    song_.Tempo = 120;
    song_.TimeSigA = 0x0402;
    song_.TimeSigB = 0x1808;
    // At 120 ticks a beat and 120 beats a minute a second has 240 ticks, so a bar of 480 lasts 2
    // s.
    const std::uint32_t bar = 480, bars = 30;  // 30 bars of 2 s
    const BYTE programs[] = {0, 48, 33, 73, 16, 61, 24, 89, 11};
    for (BYTE ch = 0; ch < 9; ++ch) {
      std::vector<TMidiEvent> track;
      track.push_back(event(0, 0xC0, programs[ch], 0));
      for (std::uint32_t b = 0; b < bars; ++b) {
        // Each channel plays a figure of its own: three to four notes at a time across the song.
        const std::uint32_t step = 60 + 30 * (ch % 3);
        for (std::uint32_t t = 0; t < bar; t += step) {
          // Keys stay within 48 to 83. Bar 1, third note, channel 1 gives 5 + 6 + 4 = 15, so key
          // 63.
          const auto key = static_cast<BYTE>(48 + (b * 5 + t / step * 3 + ch * 4) % 36);
          track.push_back(event(b * bar + t, 0x90, key, 90));
          // A note lasts three steps less 5 ticks, so notes overlap: with a step of 60 it sounds
          // for 175 ticks while two more start. The last notes of a bar ring into the next one.
          track.push_back(event(b * bar + t + step * 3 - 5, 0x80, key, 0));
        }
      }
      add(ch + 1u, ch, std::move(track));
    }
    std::vector<TMidiEvent> drums;
    // Key 42 sounds every half beat, key 36 on beats 1 and 3, key 38 on beats 2 and 4.
    for (std::uint32_t t = 0; t < bars * bar; t += 60) {
      drums.push_back(event(t, 0x90, 42, 80));
      drums.push_back(event(t + 20, 0x80, 42, 0));
      if (t % 240 == 0) drums.push_back(event(t, 0x90, 36, 110)), drums.push_back(event(t + 30, 0x80, 36, 0));
      if (t % 240 == 120) drums.push_back(event(t, 0x90, 38, 110)), drums.push_back(event(t + 30, 0x80, 38, 0));
    }
    add(10, 9, std::move(drums));
    std::vector<TMidiEvent> conductor;
    add(0, 0, std::move(conductor));
    // Slots 0 to 10: the conductor, which holds just an end marker, nine melodic tracks and the
    // drums on channel 9, counted from 0.
    song_.TrackCount = 11;
    // The process id keeps two benchmarks running at once from sharing a file.
    path_ = (fs::temp_directory_path() / ("synth_bench_" + std::to_string(::getpid()) + ".mid")).string();
    // FluidSynth reads this file, while SEQLIB plays the model in memory.
    ok_ = MIDI_SAVEFILE(path_.c_str(), &song_, 0) != FALSE;
  }
  ~BenchSong() {
    MIDI_DELETEFILE(&song_);
    fs::remove(path_);
  }
  TMidiSong* song() { return &song_; }
  const std::string& path() const { return path_; }
  bool ok() const { return ok_; }

 private:
  static TMidiEvent event(std::uint32_t time, BYTE kind, BYTE d1, BYTE d2) {
    TMidiEvent e;
    std::memset(&e, 0, sizeof e);
    e.Time = time;
    e.Kind = kind;
    e.Data[0] = d1;
    e.Data[1] = d2;
    return e;
  }
  void add(BYTE slot, BYTE channel, std::vector<TMidiEvent> events) {
    // Note-offs are appended right after their note-on, ahead of later notes that start sooner, so
    // the list needs sorting by time. At equal times note-ons go last, which keeps the program
    // change at tick 0 before the first note.
    std::stable_sort(events.begin(), events.end(), [](const TMidiEvent& a, const TMidiEvent& b) {
      const auto rank = [](const TMidiEvent& e) { return e.Kind == 0x90 ? 1 : 0; };
      return a.Time != b.Time ? a.Time < b.Time : rank(a) < rank(b);
    });
    TMidiEvent end;
    std::memset(&end, 0, sizeof end);
    end.Time = MIDI_ENDTIME;
    // Appended after the sort, so that the marker closes the track.
    events.push_back(end);
    for (const TMidiEvent& e : events) MIDI_ADDEVENT(&song_, slot, channel, &e);
  }

  TMidiSong song_;
  std::string path_;
  bool ok_ = false;
};

BenchSong& bench_song() {
  // Built by whichever benchmark asks first, so either can run alone under a filter, and removed
  // with its file at exit.
  static BenchSong s;
  return s;
}

// One entry in each vector per timed render; audio_seconds comes from the file the last one left.
struct Side {
  std::vector<double> wall;
  std::vector<double> cpu;
  double audio_seconds = 0;
};
// Filled by the benchmarks and read by main once they have run. Nothing clears them, so
// repetitions asked for on the command line add to the same medians.
Side g_seqlib;
Side g_fluidsynth;

double thread_cpu_seconds() {
  // Counts the calling thread alone, whereas FluidSynth's figure from wait4 covers its whole
  // process.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds of audio in a 16-bit WAV file of `channels` channels at 44100 Hz.
double wav_seconds(const std::string& path, int channels) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  // The first 44 bytes are taken as the header. One channel uses 88200 bytes a second, so 5292044
  // bytes are 60 s; a missing or shorter file gives 0.
  return error || size < 44 ? 0 : static_cast<double>(size - 44) / (2.0 * channels * 44100);
}

void BM_SeqlibRender(benchmark::State& state) {
  BenchSong& s = bench_song();
  if (!s.ok()) return state.SkipWithError("the bench song could not be written");
  const std::string out = (fs::temp_directory_path() / ("synth_bench_" + std::to_string(::getpid()) + ".wav")).string();
  MIDI_INIT(-2, -2, -1, 10, 10);
  // Loaded once before the loop, so the wavetable's loading is not in the timings. From MIDI_INIT
  // on, each way out goes through MIDI_DONE.
  if (!MIDI_LOADWAVETABLE(ORVANE_GENMIDI_WTB, s.song(), TRUE, TRUE, FALSE)) {
    MIDI_DONE();
    return state.SkipWithError("cannot load " ORVANE_GENMIDI_WTB);
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_seconds();
    const BOOL ok = MIDI_PLAYBUFFER(nullptr, 44100, 16, FALSE, 32, 8192, out.c_str(), s.song(), 0, FALSE, 0, FALSE, 0);
    g_seqlib.cpu.push_back(thread_cpu_seconds() - cpu_start);
    g_seqlib.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) state.SkipWithError("the render failed");
  }
  // Counted as one channel, FluidSynth's file as two, so equal lengths differ twofold in bytes.
  g_seqlib.audio_seconds = wav_seconds(out, 1);
  MIDI_DONE();
  fs::remove(out);
}
// A fixed count gives nine samples, whose median is the fifth in order.
BENCHMARK(BM_SeqlibRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_FluidsynthRender(benchmark::State& state) {
  BenchSong& s = bench_song();
  if (!s.ok()) return state.SkipWithError("the bench song could not be written");
  if (!fs::exists(kSoundFont)) return state.SkipWithError("no FluidR3_GM.sf2: run make bench-deps");
  const std::string out = (fs::temp_directory_path() / ("fluid_bench_" + std::to_string(::getpid()) + ".wav")).string();
  std::vector<std::string> args = {"fluidsynth", "-ni", "-F", out, "-r", "44100", "-R", "0", "-C", "0", kSoundFont, s.path()};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not change or move while argv is in
  // use.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    // Each timing covers a whole process, so FluidSynth's start-up and SoundFont loading count in
    // every run.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "fluidsynth", &quiet, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("fluidsynth is not installed (Debian package fluidsynth)");
      // Without a child there is nothing to wait for, and a near-zero time must not enter the
      // median.
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    g_fluidsynth.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Microseconds are summed before dividing, so no carry is needed: 1.7 s user and 0.6 s system
    // give 1 + 1.3 = 2.3.
    g_fluidsynth.cpu.push_back(static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("fluidsynth failed");
  }
  posix_spawn_file_actions_destroy(&quiet);
  g_fluidsynth.audio_seconds = wav_seconds(out, 2);
  fs::remove(out);
}
// The work happens in a child process, which this process's own processor time would not show;
// hence real time.
BENCHMARK(BM_FluidsynthRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A side that was filtered out or skipped before its first sample has no median, and dividing by
  // its 0 would print nonsense.
  if (!g_seqlib.cpu.empty() && !g_fluidsynth.cpu.empty()) {
    std::printf("\nsong %.0f s at 44100 Hz, 16 bits (SEQLIB wrote %.1f s, FluidSynth %.1f s)\n", kSongSeconds,
                g_seqlib.audio_seconds, g_fluidsynth.audio_seconds);
    std::printf("SEQLIB (32 voices)  real-time factor %8.1f cpu, %8.1f wall (median of %zu)\n",
                kSongSeconds / median(g_seqlib.cpu), kSongSeconds / median(g_seqlib.wall), g_seqlib.cpu.size());
    std::printf("FluidSynth          real-time factor %8.1f cpu, %8.1f wall (median of %zu)\n",
                kSongSeconds / median(g_fluidsynth.cpu), kSongSeconds / median(g_fluidsynth.wall), g_fluidsynth.cpu.size());
    // The song's length cancels out of the two factors, leaving FluidSynth's time over SEQLIB's: 3
    // s against 0.5 s is 6.
    std::printf("ratio               %8.1f cpu, %8.1f wall (goal: 10)\n", median(g_fluidsynth.cpu) / median(g_seqlib.cpu),
                median(g_fluidsynth.wall) / median(g_seqlib.wall));
  }
  return 0;
}
