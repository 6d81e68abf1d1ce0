// Reading keys from a profile of a few thousand lines, and rewriting one key.
//
// The reads run twice: on a file last changed long ago (the parsed file is reused) and on a file
// changed just now (every read parses the file again, as a reader cannot yet trust its time).
#include <benchmark/benchmark.h>
#include <platform/kernel.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int kSections = 100;
constexpr int kKeysPerSection = 30;  // 3100 lines with the headers

struct Fixture {
  std::string folder;
  Fixture() {
    char templ[] = "/tmp/orvane-bench-XXXXXX";
    folder = mkdtemp(templ);
    setenv("ORVANE_WINDOWS_DIR", folder.c_str(), 1);
    setenv("ORVANE_DRIVES", ("C=" + folder).c_str(), 1);
    std::ofstream out(folder + "/BENCH.INI");
    for (int s = 0; s < kSections; ++s) {
      out << "[Section" << s << "]\n";
      for (int k = 0; k < kKeysPerSection; ++k) out << "Key" << k << " = value " << s << "." << k << "\n";
    }
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
  void age(bool old) const {
    const std::string file = folder + "/BENCH.INI";
    if (!old) {
      utime(file.c_str(), nullptr);
      return;
    }
    const utimbuf long_ago{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
    utime(file.c_str(), &long_ago);
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void read_keys(benchmark::State& state, bool settled) {
  fixture().age(settled);
  std::mt19937 random(42);
  char section[32];
  char key[32];
  char buffer[256];
  for (auto _ : state) {
    std::snprintf(section, sizeof section, "SECTION%d", static_cast<int>(random() % kSections));
    std::snprintf(key, sizeof key, "key%d", static_cast<int>(random() % kKeysPerSection));
    benchmark::DoNotOptimize(GetPrivateProfileString(section, key, "", buffer, sizeof buffer, "BENCH.INI"));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadKeySettledFile(benchmark::State& state) { read_keys(state, true); }
void BM_ReadKeyFreshFile(benchmark::State& state) { read_keys(state, false); }

void BM_ReadKeyList(benchmark::State& state) {
  fixture().age(true);
  std::vector<char> buffer(32767);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetPrivateProfileString("Section50", nullptr, "", buffer.data(), static_cast<int>(buffer.size()), "BENCH.INI"));
  }
}

void BM_WriteKey(benchmark::State& state) {
  int value = 0;
  char text[16];
  for (auto _ : state) {
    std::snprintf(text, sizeof text, "%d", value++);
    benchmark::DoNotOptimize(WritePrivateProfileString("Section50", "Key15", text, "BENCH.INI"));
  }
}

}  // namespace

BENCHMARK(BM_ReadKeySettledFile);
BENCHMARK(BM_ReadKeyFreshFile);
BENCHMARK(BM_ReadKeyList);
BENCHMARK(BM_WriteKey);
BENCHMARK_MAIN();
