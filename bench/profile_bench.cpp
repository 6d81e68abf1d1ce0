// Reading keys from a profile of a few thousand lines, and rewriting one key.
//
// The reads run twice: on a file last changed long ago (the parsed file is reused) and on a file
// changed just now (every read parses the file again, as a reader cannot yet trust its time).
// Each run makes a batch of calls; the figures are microseconds per call.
#include <platform/kernel.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/compare.h"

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

// `calls` calls of `call`, which returns whether it succeeded: microseconds per call.
template <class Call>
std::optional<orv::bench::Figures> run_calls(int calls, Call call) {
  bool ok = true;
  const orv::bench::Timing timing = orv::bench::time_call([&] {
    for (int i = 0; i < calls; ++i) ok = call(i) && ok;
  });
  if (!ok) return std::nullopt;
  return orv::bench::time_figures(timing, 1e6 / calls, "us/call");
}

std::optional<orv::bench::Figures> read_keys(bool settled) {
  fixture().age(settled);
  std::mt19937 random(42);
  char section[32];
  char key[32];
  char buffer[256];
  // A changed file is parsed at every read: fewer of those keep a run short.
  return run_calls(settled ? 20000 : 500, [&](int) {
    std::snprintf(section, sizeof section, "SECTION%d", static_cast<int>(random() % kSections));
    std::snprintf(key, sizeof key, "key%d", static_cast<int>(random() % kKeysPerSection));
    return GetPrivateProfileString(section, key, "", buffer, sizeof buffer, "BENCH.INI") > 0;
  });
}

std::optional<orv::bench::Figures> read_key_list() {
  fixture().age(true);
  std::vector<char> buffer(32767);
  return run_calls(20000, [&](int) {
    return GetPrivateProfileString("Section50", nullptr, "", buffer.data(), static_cast<int>(buffer.size()),
                                   "BENCH.INI") > 0;
  });
}

std::optional<orv::bench::Figures> write_key() {
  char text[16];
  return run_calls(2000, [&](int i) {
    std::snprintf(text, sizeof text, "%d", i);
    return WritePrivateProfileString("Section50", "Key15", text, "BENCH.INI") != FALSE;
  });
}

}  // namespace

int main() {
  const std::pair<const char*, orv::bench::Side> cases[] = {
      {"a key of a file last changed long ago", {"ours", [] { return read_keys(true); }}},
      {"a key of a file changed just now", {"ours", [] { return read_keys(false); }}},
      {"the key list of a section", {"ours", [] { return read_key_list(); }}},
      {"rewriting one key", {"ours", [] { return write_key(); }}},
  };
  bool ok = true;
  for (const auto& [title, side] : cases) {
    const orv::bench::Comparison result =
        orv::bench::compare(std::string("profile of 3100 lines: ") + title, side, nullptr);
    orv::bench::print(result);
    ok = ok && result.ours.ok();
  }
  return ok ? 0 : 1;
}
