// Opening PDECK's file dialog on a folder of 20,000 files, headless: the dialog made, its lists
// filled (types, drives, the directory tree, 20,000 file entries with their labels) and painted
// once, then closed. Beside it the floor it stands on: the same folder searched by find_first and
// find_next alone. Goal: the whole opening under 200 ms.
#include <benchmark/benchmark.h>
#include <platform/bwcc.h>
#include <platform/kernel.h>
#include <platform/testing/kernel_hooks.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dialogs/file_dialog.h"
#include "app/ui/messages.h"
#include "resources/pdeck/resources.h"

namespace {

constexpr int kFiles = 20000;

// C: on a temporary folder with MUSIC\ holding kFiles files of the suite's types and a few folders.
class Folder {
 public:
  Folder() : root_(std::filesystem::temp_directory_path() / ("orvane-file-dialog-bench-" + std::to_string(::getpid()))) {
    const char* ext[] = {".mid", ".wav", ".flc", ".bmp", ".pgm", ".txt", ""};
    std::filesystem::create_directories(root_ / "music");
    std::filesystem::create_directories(root_ / "windows");
    for (int i = 0; i < 12; ++i) std::filesystem::create_directories(root_ / "music" / ("folder" + std::to_string(i)));
    for (int i = 0; i < kFiles; ++i) {
      std::ofstream(root_ / "music" / ("take" + std::to_string(i) + ext[i % 7]));
    }
    ::setenv("ORVANE_DRIVES", ("C=" + root_.string()).c_str(), 1);
    ::setenv("ORVANE_WINDOWS_DIR", (root_ / "windows").c_str(), 1);
    ::setenv("ORVANE_DISPLAY", "headless", 1);
    orv::testing_hooks::reset_dos_state();
  }
  ~Folder() { std::filesystem::remove_all(root_); }

 private:
  std::filesystem::path root_;
};

Folder& folder() {
  static Folder f;
  return f;
}

void BM_OpenFileDialogOn20000Files(benchmark::State& state) {
  folder();
  const HINSTANCE instance = orv::pdeck::resources::register_resources();
  orv::pdeck::ui::SetMessageInstance(instance);
  orv::framework::SetDialogCreation(&BWCCDialogBoxParam, &BWCCCreateDialogParam);
  int listed = 0;
  for (auto _ : state) {
    auto* d = new orv::pdeck::dialogs::FileDialog(nullptr, "c:\\music\\", 153, "*.*|*.mid", 57, 0, 7);
    if (!d->Create()) {
      state.SkipWithError("the dialog could not be made");
      delete d;
      return;
    }
    ShowWindow(d->HWindow, SW_SHOW);
    UpdateWindow(d->HWindow);
    listed = static_cast<int>(SendDlgItemMessage(d->HWindow, orv::pdeck::dialogs::kFileList, LB_GETCOUNT, 0, 0));
    DestroyWindow(d->HWindow);
    delete d;
  }
  if (listed != kFiles) state.SkipWithError("not every file was listed");
  state.counters["files"] = listed;
}
BENCHMARK(BM_OpenFileDialogOn20000Files)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SearchTheSameFolder(benchmark::State& state) {
  folder();
  int found_count = 0;
  for (auto _ : state) {
    found_count = 0;
    orv::dos::FindData found;
    orv::dos::FindHandle search = orv::dos::find_first("C:\\MUSIC\\*.*", FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH, found);
    for (bool more = search != nullptr; more; more = orv::dos::find_next(search, found)) ++found_count;
    orv::dos::find_close(search);
    benchmark::DoNotOptimize(found_count);
  }
  state.counters["files"] = found_count;
}
BENCHMARK(BM_SearchTheSameFolder)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
