/*
 * Turns a play list into the bytes of a program file and back, and makes the labels its entries
 * are drawn with. The file is a 14-byte header, then each entry as a length byte and its text.
 * LoadProgramFile checks the signature before it touches the caller's list; SaveProgramFile fills
 * a temporary file and swaps it in by rename. Both leave error messages to the ui code, so callers
 * see just a result.
 */
#include "app/program/program.h"

#include "app/ui/buffered_file.h"
#include "app/ui/messages.h"

#include <platform/kernel.h>
#include <platform/user.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orv::pdeck::program {
namespace {

using ui::BufferedFile;

bool equals_ignoring_case(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Low byte first: a count of 300 goes out as 2C 01, which LoadProgramFile puts together again from
// bytes 8 and 9.
void put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

std::string header(std::size_t count) {
  std::string h = kSignature;
  put16(h, 0x0100);
  put16(h, static_cast<int>(count));
  put16(h, 14);
  put16(h, 0);
  return h;
}

std::string cut(const std::string& entry) { return entry.substr(0, kMaxEntry); }

// The temporary name beside the target ("~" before its name): the same folder, so the rename
// stays on one file system.
std::string temporary_beside(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\:");
  const std::size_t cut = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, cut) + "~" + path.substr(cut);
}

}  // namespace

// Splits at the first caret, so an argument may hold more of them; without one the outputs are
// left as they were.
bool SplitEntry(const std::string& entry, std::string& prefix, std::string& argument) {
  const std::size_t caret = entry.find('^');
  if (caret == std::string::npos) return false;
  prefix = entry.substr(0, caret);
  argument = entry.substr(caret + 1);
  return true;
}

// An entry cdaudio^3 becomes @Bcdaudio@T Track 3, with the prefix in the case it was stored in.
std::string EntryLabel(const std::string& entry) {
  std::string prefix, argument;
  if (!SplitEntry(entry, prefix, argument)) return {};
  if (equals_ignoring_case(prefix, "file")) return "@BMCI_FILE@T " + ui::FileNameOf(argument);
  for (const char* device : {"cdaudio", "overlay", "dat", "videodisc", "vcr"}) {
    if (equals_ignoring_case(prefix, device)) return "@B" + prefix + "@T Track " + argument;
  }
  return "@BMCI_UNKNOWN@T Track " + argument;
}

std::string EncodeProgram(const Program& program) {
  std::string out = header(program.size());
  for (const std::string& entry : program) {
    const std::string text = cut(entry);
    out += static_cast<char>(text.size());
    out += text;
  }
  return out;
}

LoadResult LoadProgramFile(HWND owner, const std::string& path, Program& into) {
  BufferedFile file(path, BufferedFile::read_mode);
  if (file.Failed()) return LoadResult::failed;
  std::uint8_t head[14] = {};
  std::uint32_t got = 0;
  file.Read(head, sizeof head, got);
  if (file.Failed()) return LoadResult::failed;
  // A file of just the six signature bytes passes too: the zeroed rest of the header gives a count
  // of 0.
  if (got < 6 || std::memcmp(head, kSignature, 6) != 0) {
    MessageBeep(MB_ICONHAND);
    const std::vector<ui::MessageArg> args{ui::FileNameOf(path)};
    ui::ShowMessage(owner, 145, 144, MB_ICONHAND, &args);
    return LoadResult::not_a_program;
  }
  into.clear();
  // As a signed 16-bit value, FF FF is -1 and the loop reads nothing.
  const auto count = static_cast<std::int16_t>(head[8] | head[9] << 8);
  for (int i = 0; i < count; ++i) {
    std::uint8_t length = 0;
    file.Read(&length, 1, got);
    if (file.Failed() || got < 1) break;
    std::string text(length, '\0');
    file.Read(text.data(), length, got);
    // An entry cut by the end of the file is not one the user saved.
    if (file.Failed() || got < length) break;
    into.push_back(std::move(text));
  }
  return file.Failed() ? LoadResult::cut_short : LoadResult::loaded;
}

bool SaveProgramFile(const std::string& path, const Program& program) {
  const std::string temporary = temporary_beside(path);
  bool ok = false;
  {
    // The inner block ends this object before the rename below; the last argument makes messages
    // name the real target.
    BufferedFile file(temporary, BufferedFile::write_mode, 65535, path);
    if (!file.Failed()) {
      const std::string h = header(program.size());
      file.Write(h.data(), static_cast<std::uint32_t>(h.size()));
      for (const std::string& entry : program) {
        if (file.Failed()) break;
        file.WriteString(cut(entry), BufferedFile::Form::short_text);
      }
      ok = file.Flush() && !file.Failed();
    }
  }
  const std::string host_temporary = orv::dos::to_host_path(temporary);
  if (ok) {
    const std::string host_target = orv::dos::to_host_path(path);
    // Each failed rename is put before the user; a retry runs it again, and any other answer gives
    // up with the old file still in place.
    for (;;) {
      if (!host_target.empty() && std::rename(host_temporary.c_str(), host_target.c_str()) == 0) break;
      orv::dos::set_last_error(host_target.empty() ? orv::dos::FileError::path_not_found
                                                   : orv::dos::error_from_errno(errno));
      ui::DosFile target;
      target.name = path;
      if (ui::CheckIOResult(target) != ui::kIoRetry) {
        ok = false;
        break;
      }
    }
  }
  // After a failure the temporary file is removed, so no half-made copy stays beside the target.
  if (!ok && !host_temporary.empty()) std::remove(host_temporary.c_str());
  orv::dos::clear_last_error();
  return ok;
}

// With n = 3 and draws 2, 2, 0, 1 the second 2 is dropped and the order is 2, 0, 1. draw must be
// able to reach every index, or the loop does not end.
std::vector<int> RandomOrder(int n, const std::function<int(int)>& draw) {
  std::vector<int> order;
  if (n <= 0) return order;
  std::vector<bool> drawn(static_cast<std::size_t>(n), false);
  while (static_cast<int>(order.size()) < n) {
    const int i = draw(n);
    if (i < 0 || i >= n || drawn[static_cast<std::size_t>(i)]) continue;
    drawn[static_cast<std::size_t>(i)] = true;
    order.push_back(i);
  }
  return order;
}

}  // namespace orv::pdeck::program
