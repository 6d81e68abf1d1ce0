// mmio against the C library's stdio, side by side: the film and picture readers read files in
// small pieces through a buffered mmio handle (MMIO_ALLOCBUF), as stdio buffers fread. Each run
// reads a 4 MiB file (or writes 1 MiB) a few times over in pieces of one size; the figures are
// nanoseconds per byte.
#include <platform/mmio.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/compare.h"

namespace {

constexpr std::size_t kReadBytes = 4u << 20;
constexpr std::size_t kWriteBytes = 1u << 20;
constexpr int kPassesPerRun = 8;

// Returns the path it was given, or an empty string when the file can't be opened, which main
// takes as the signal to stop.
std::string make_sample(const std::string& path) {
  std::vector<char> bytes(kReadBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// kPassesPerRun passes of `pass`, which returns the bytes it moved; nullopt when one moved none.
template <class Pass>
std::optional<orv::bench::Figures> run_passes(Pass pass) {
  // Summed over all the passes, so nullopt comes back only when not one of them moved a byte; that
  // test also keeps the division below from dividing by zero.
  std::size_t bytes = 0;
  const orv::bench::Timing timing = orv::bench::time_call([&] {
    for (int i = 0; i < kPassesPerRun; ++i) bytes += pass();
  });
  if (bytes == 0) return std::nullopt;
  // The factor turns seconds per run into nanoseconds per byte: 8 passes over 4 MiB move 33554432
  // bytes, so a run of 10 ms gives about 0.3.
  return orv::bench::time_figures(timing, 1e9 / static_cast<double>(bytes), "ns/byte");
}

// Only full pieces count, and the first short read ends the loop. With 9-byte pieces, 466033 reads
// give 4194297 bytes and the last 7 are left out; stdio_read stops by the same rule, so both sides
// are divided by the same count.
std::size_t mmio_read(const std::string& path, LONG chunk) {
  std::vector<char> out(static_cast<std::size_t>(chunk));
  HMMIO f = mmioOpen(const_cast<char*>(path.c_str()), nullptr, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
  if (!f) return 0;
  std::size_t bytes = 0;
  while (mmioRead(f, out.data(), chunk) == chunk) bytes += static_cast<std::size_t>(chunk);
  mmioClose(f, 0);
  return bytes;
}

std::size_t stdio_read(const std::string& path, std::size_t chunk) {
  std::vector<char> out(chunk);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  // Must come after the open and before the first read, as setvbuf requires.
  std::setvbuf(f, nullptr, _IOFBF, 8192);  // the same buffer size as MMIO_DEFAULTBUFFER
  std::size_t bytes = 0;
  while (std::fread(out.data(), 1, chunk, f) == chunk) bytes += chunk;
  std::fclose(f);
  return bytes;
}

std::size_t mmio_write(const std::string& path, LONG chunk) {
  std::vector<char> in(static_cast<std::size_t>(chunk), 'x');
  // MMIO_CREATE empties an existing file, so each pass writes from the start, as "wb" does in
  // stdio_write.
  HMMIO f = mmioOpen(const_cast<char*>(path.c_str()), nullptr, MMIO_CREATE | MMIO_WRITE | MMIO_ALLOCBUF);
  if (!f) return 0;
  std::size_t bytes = 0;
  // Whole pieces are written until the target is reached or passed: 116509 pieces of 9 bytes make
  // 1048581, 5 over. A failed piece isn't counted.
  for (; bytes < kWriteBytes; bytes += static_cast<std::size_t>(chunk)) {
    if (mmioWrite(f, in.data(), chunk) != chunk) break;
  }
  // Closing flushes what is still buffered, so that cost falls inside the timed pass.
  mmioClose(f, 0);
  return bytes;
}

std::size_t stdio_write(const std::string& path, std::size_t chunk) {
  std::vector<char> in(chunk, 'x');
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::setvbuf(f, nullptr, _IOFBF, 8192);
  std::size_t bytes = 0;
  for (; bytes < kWriteBytes; bytes += chunk) {
    if (std::fwrite(in.data(), 1, chunk, f) != chunk) break;
  }
  std::fclose(f);
  return bytes;
}

}  // namespace

int main() {
  const std::string sample = make_sample("/tmp/orvane-mmio-bench-" + std::to_string(::getpid()) + ".bin");
  if (sample.empty()) return 1;
  const std::string written = sample + ".out";
  bool ok = true;
  auto report = [&ok](const std::string& title, const orv::bench::Side& ours, const orv::bench::Side& peer) {
    const orv::bench::Comparison result = orv::bench::compare(title, ours, &peer, {.repetitions = 15});
    orv::bench::print(result);
    // One failed side makes the exit code 1, but the remaining comparisons still run.
    ok = ok && result.ours.ok() && result.peer->ok();
  };
  // The sizes lie on both sides of the 8192-byte buffer: 9 and 128 fit in it many times, 65535 is
  // larger than it.
  for (const int chunk : {9, 128, 65535}) {
    report("read in pieces of " + std::to_string(chunk) + " bytes",
           {"mmio", [&] { return run_passes([&] { return mmio_read(sample, chunk); }); }},
           {"stdio", [&] { return run_passes([&] { return stdio_read(sample, static_cast<std::size_t>(chunk)); }); }});
  }
  for (const int chunk : {9, 128}) {
    report(
        "write in pieces of " + std::to_string(chunk) + " bytes",
        {"mmio", [&] { return run_passes([&] { return mmio_write(written, chunk); }); }},
        {"stdio", [&] { return run_passes([&] { return stdio_write(written, static_cast<std::size_t>(chunk)); }); }});
  }
  std::remove(sample.c_str());
  std::remove(written.c_str());
  return ok ? 0 : 1;
}
