// Message queue and timer costs: what a busy player loop pays per message and per timer tick.
#include <benchmark/benchmark.h>
#include <platform/clock.h>
#include <platform/mmsystem.h>
#include <platform/testing/hooks.h>
#include <platform/user.h>

#include <thread>

namespace {

LRESULT CALLBACK answer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return static_cast<LRESULT>(wParam + 1);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND bench_window() {
  static HWND hwnd = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &answer_proc;
    wc.lpszClassName = "Orv_BenchWindow";
    RegisterClass(&wc);
    return CreateWindow("Orv_BenchWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }();
  return hwnd;
}

// Post a batch, then read and dispatch it, on the UI thread.
void BM_PostAndDispatch(benchmark::State& state) {
  HWND hwnd = bench_window();
  const auto batch = static_cast<WPARAM>(state.range(0));
  MSG msg;
  for (auto _ : state) {
    for (WPARAM i = 0; i < batch; ++i) PostMessage(hwnd, WM_USER, i, 0);
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) benchmark::DoNotOptimize(DispatchMessage(&msg));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PostAndDispatch)->Arg(1)->Arg(64);

// SendMessage from another thread: a full round trip through the UI thread's loop.
void BM_SendAcrossThreads(benchmark::State& state) {
  HWND hwnd = bench_window();
  constexpr int kSends = 1000;
  MSG msg;
  for (auto _ : state) {
    std::thread sender([hwnd] {
      for (int i = 0; i < kSends; ++i) benchmark::DoNotOptimize(SendMessage(hwnd, WM_USER, static_cast<WPARAM>(i), 0));
      PostMessage(nullptr, WM_QUIT, 0, 0);
    });
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    sender.join();
  }
  state.SetItemsProcessed(state.iterations() * kSends);
}
BENCHMARK(BM_SendAcrossThreads)->UseRealTime();

void CALLBACK count_tick(UINT, UINT, DWORD_PTR user, DWORD, DWORD) { ++*reinterpret_cast<std::int64_t*>(user); }

// Ten simulated minutes of a 10 ms multimedia timer and a 900 ms window timer under the manual
// clock: the cost of `pdtool --manual-clock` per tick.
void BM_ManualClockTimers(benchmark::State& state) {
  HWND hwnd = bench_window();
  std::int64_t ticks = 0;
  for (auto _ : state) {
    orv::clock::use_manual();
    UINT id = timeSetEvent(10, 10, &count_tick, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
    SetTimer(hwnd, 100, 900, nullptr);
    MSG msg;
    for (int second = 0; second < 600; ++second) {
      orv::clock::advance_us(1'000'000);
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    timeKillEvent(id);
    KillTimer(hwnd, 100);
  }
  orv::clock::use_real();
  state.SetItemsProcessed(ticks);
}
BENCHMARK(BM_ManualClockTimers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
