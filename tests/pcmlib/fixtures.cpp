/*
 * Builds RIFF WAVE images byte by byte and drives PCMLIB's stream on the manual clock. The image
 * builders nest: pcm_format() or assignment() makes a body, chunk() wraps it, and riff() joins the
 * chunks; none of them checks its input, so tests can build broken files as easily as good ones.
 * For playing and recording, the window from make_host_window() passes device messages on to
 * VOICE_CALLBACK. Those messages arrive when the queue is pumped, which run_until_idle() does
 * between clock events.
 */
#include "fixtures.h"

#include <gtest/gtest.h>
#include <pcmlib/pcmlib.h>
#include <platform/clock.h>
#include <platform/user.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace orv::pcmlib::test {

namespace {

// Writes the low `bytes` bytes of the value, lowest first, as RIFF stores numbers: 8000 (0x1F40)
// in four bytes is 40 1F 00 00.
void put(ByteVec& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

LRESULT CALLBACK host_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MM_WOM_DONE || message == MM_WIM_DATA) {
    VOICE_CALLBACK(static_cast<WORD>(message));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// `id` must have four characters. The length field leaves out the pad byte: a 17-byte body is
// stored with length 17 and takes 8 + 17 + 1 = 26 bytes.
ByteVec chunk(const char* id, const ByteVec& body, bool pad) {
  ByteVec out(id, id + 4);
  put(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  if (pad && body.size() % 2 == 1) out.push_back(0);
  return out;
}

ByteVec pcm_format(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag) {
  ByteVec out;
  // Whole bytes a sample: 24 bits count as 3, and 4 bits as 0.
  const std::uint32_t align = channels * (bits / 8u);
  put(out, tag, 2);
  put(out, channels, 2);
  put(out, rate, 4);
  put(out, rate * align, 4);
  put(out, align, 2);
  put(out, bits, 2);
  return out;
}

ByteVec riff(const std::vector<ByteVec>& chunks) {
  ByteVec body{'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  ByteVec out{'R', 'I', 'F', 'F'};
  put(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Channels without an entry stay 0, unused; entries after the sixteenth are dropped.
ByteVec assignment(bool stereo, std::vector<std::uint8_t> map) {
  ByteVec out(17, 0);
  out[0] = stereo ? 1 : 0;
  for (std::size_t i = 0; i < map.size() && i < 16; ++i) out[i + 1] = map[i];
  return out;
}

ByteVec le16_samples(const std::vector<std::int16_t>& samples) {
  ByteVec out;
  for (std::int16_t s : samples) put(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

std::vector<std::int16_t> samples_of(const ByteVec& le16) {
  std::vector<std::int16_t> out;
  // An odd byte at the end is ignored. The cast restores the sign: FB FF is 0xFFFB, which becomes
  // -5.
  for (std::size_t i = 0; i + 1 < le16.size(); i += 2) out.push_back(static_cast<std::int16_t>(le16[i] | (le16[i + 1] << 8)));
  return out;
}

void write_file(const std::string& path, const ByteVec& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ByteVec read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVec(std::istreambuf_iterator<char>(in), {});
}

void run_peer(const std::string& tool, const std::string& arguments) {
  // Probing first separates a missing tool from one that ran and failed. An ASSERT returns from
  // this function alone, so the calling test goes on.
  const std::string probe = "command -v " + tool + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(probe.c_str()), 0) << tool << " is not installed (scripts/install-deps.sh installs it)";
  const std::string command = tool + " " + arguments + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "failed: " << command;
}

HWND make_host_window() {
  // A static initializer registers the class once per process; registering the same name again
  // would fail.
  static const ATOM atom = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &host_proc;
    wc.lpszClassName = "Orv_TestVoiceHost";
    return RegisterClass(&wc);
  }();
  (void)atom;
  return CreateWindow("Orv_TestVoiceHost", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void deliver_messages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

void run_until_idle(double limit_ms) {
  const auto limit_us = orv::clock::now_us() + static_cast<orv::clock::Micros>(limit_ms * 1000);
  deliver_messages();
  while (VOICE_GETMODE() != VOICE_IDLE && orv::clock::now_us() < limit_us) {
    // With no event left the clock can't move, so the loop would otherwise never reach the limit.
    if (!orv::clock::run_next_event()) break;
    deliver_messages();
  }
}

}  // namespace orv::pcmlib::test
