// mmio against the C library's stdio, side by side: the film and picture readers read files in
// small pieces through a buffered mmio handle (MMIO_ALLOCBUF), as stdio buffers fread.
#include <benchmark/benchmark.h>
#include <platform/mmio.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& sample_file() {
  static const std::string path = [] {
    std::string p = "/tmp/orvane-mmio-bench-" + std::to_string(::getpid()) + ".bin";
    std::vector<char> bytes(4 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_MmioBufferedRead(benchmark::State& state) {
  const auto chunk = static_cast<LONG>(state.range(0));
  std::vector<char> out(static_cast<std::size_t>(chunk));
  for (auto _ : state) {
    HMMIO f = mmioOpen(const_cast<char*>(sample_file().c_str()), nullptr, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
    while (mmioRead(f, out.data(), chunk) == chunk) benchmark::DoNotOptimize(out.data());
    mmioClose(f, 0);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (4 << 20));
}

void BM_StdioRead(benchmark::State& state) {
  const auto chunk = static_cast<std::size_t>(state.range(0));
  std::vector<char> out(chunk);
  for (auto _ : state) {
    std::FILE* f = std::fopen(sample_file().c_str(), "rb");
    std::setvbuf(f, nullptr, _IOFBF, 8192);  // the same buffer size as MMIO_DEFAULTBUFFER
    while (std::fread(out.data(), 1, chunk, f) == chunk) benchmark::DoNotOptimize(out.data());
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (4 << 20));
}

void BM_MmioBufferedWrite(benchmark::State& state) {
  const auto chunk = static_cast<LONG>(state.range(0));
  std::vector<char> in(static_cast<std::size_t>(chunk), 'x');
  const std::string path = sample_file() + ".out";
  for (auto _ : state) {
    HMMIO f = mmioOpen(const_cast<char*>(path.c_str()), nullptr, MMIO_CREATE | MMIO_WRITE | MMIO_ALLOCBUF);
    for (LONG done = 0; done < (1 << 20); done += chunk) mmioWrite(f, in.data(), chunk);
    mmioClose(f, 0);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) << 20);
}

void BM_StdioWrite(benchmark::State& state) {
  const auto chunk = static_cast<std::size_t>(state.range(0));
  std::vector<char> in(chunk, 'x');
  const std::string path = sample_file() + ".out";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::setvbuf(f, nullptr, _IOFBF, 8192);
    for (std::size_t done = 0; done < (1u << 20); done += chunk) std::fwrite(in.data(), 1, chunk, f);
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) << 20);
}

BENCHMARK(BM_MmioBufferedRead)->Arg(9)->Arg(128)->Arg(65535);
BENCHMARK(BM_StdioRead)->Arg(9)->Arg(128)->Arg(65535);
BENCHMARK(BM_MmioBufferedWrite)->Arg(9)->Arg(128);
BENCHMARK(BM_StdioWrite)->Arg(9)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
