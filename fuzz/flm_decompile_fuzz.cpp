// Films through the decompiler and back through the compiler: whatever the bytes, the script it
// prints compiles to them again.
#include <decompiler.h>
#include <compiler.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The folder of this run for the script and the pictures the decompiler writes beside it; the
// fuzzer's exit removes it (a crash leaves it, with the files of the input that crashed).
class ScratchFolder {
 public:
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() / ("flm-decompile-fuzz-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.path();
  // A header in front, so the fuzzer spends its time on the commands.
  std::vector<std::uint8_t> film = {'Z', '&', 'Q', 'F', 'L', 'M', 0x40, 0x01, 0xC8, 0x00};
  film.resize(43, 0);
  film.insert(film.end(), data, data + size);
  const auto script = orv::flmc::decompile_film(film, folder / "film.txt");
  if (!script) return 0;
  const auto back = orv::flmc::compile_script(*script, folder / "film.txt");
  if (!back || *back != film) std::abort();
  return 0;
}
