/*
 * Keeps the one loaded wavetable and tells whether a request can reuse it. load_file and adopt
 * both release the old samples before filling samples_, one from a file, the other from a caller's
 * list. file_name_ is set only after a successful load, so holds refuses an adopted list or a
 * failed load.
 */
#include "wavetable/bank.h"

#include <sys/sysinfo.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <strings.h>

#include "wavetable/source.h"
#include "wavetable/wtb_reader.h"

namespace orv::seqlib::wavetable {

namespace {

// Negative means no override, so 0 can still stand for a host with no free memory.
std::atomic<std::int64_t> g_free_memory_override{-1};

std::uint64_t host_available_memory() {
  // MemAvailable counts the page cache the kernel would give back; sysinfo's free figure does not.
  if (std::FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kib = 0;
    bool found = false;
    while (std::fgets(line, sizeof line, meminfo) != nullptr) {
      // Only the line with this label converts a number; 2048 kB there is returned as 2097152
      // bytes.
      if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
        found = true;
        break;
      }
    }
    std::fclose(meminfo);
    if (found) return kib * 1024ull;
  }
  struct sysinfo info {};
  if (sysinfo(&info) == 0) return static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
  // With neither figure to be had, memory counts as unlimited.
  return UINT64_MAX;
}

}  // namespace

std::uint64_t free_memory_bytes() {
  const std::int64_t fixed = g_free_memory_override.load();
  return fixed >= 0 ? static_cast<std::uint64_t>(fixed) : host_available_memory();
}

void set_free_memory_for_testing(std::optional<std::uint64_t> bytes) {
  g_free_memory_override.store(bytes ? static_cast<std::int64_t>(*bytes) : -1);
}

Bank& bank() {
  static Bank the_bank;
  return the_bank;
}

bool Bank::holds(const char* file_name, const TMidiSong* song) const {
  if (samples_ == nullptr || file_name == nullptr || file_name_.empty()) return false;
  if (strcasecmp(file_name_.c_str(), file_name) != 0) return false;
  // A bank loaded for one song may lack another's instruments, so each needed one must have data.
  // Extra instruments do no harm.
  const Needs needs = instruments_needed(song);
  for (int k = 0; k < kInstruments; ++k) {
    if (!needs.test(static_cast<std::size_t>(k))) continue;
    const TWaveSample* sample = samples_->Sample(k);
    if (sample == nullptr || sample->Length == 0) return false;
  }
  return true;
}

bool Bank::load_file(const char* file_name, const TMidiSong* song, bool show_errors, Message* failure) {
  release();
  // Set after release, which still needs the old value: an adopted list may have left it false,
  // while samples read from a file belong to the bank.
  owns_ = true;
  if (file_name == nullptr) return false;
  // Always returns false. Without show_errors, failure stays untouched.
  auto fail = [show_errors, failure](Message message) {
    if (!show_errors) return false;
    if (failure != nullptr) {
      *failure = message;
    } else {
      report(message);
    }
    return false;
  };
  FileSource source(file_name);
  if (!source.is_open()) return fail(kWavetableReadError);
  LoadResult result = load(source, instruments_needed(song), free_memory_bytes());
  switch (result.error) {
    case LoadError::none: break;
    case LoadError::read_fault: return fail(kWavetableReadError);
    case LoadError::unknown_format: return fail(kWavetableUnknownFormat);
    case LoadError::no_memory: return fail(kWavetableNoMemory);
  }
  samples_ = std::move(result.samples);
  file_name_ = file_name;
  return true;
}

void Bank::adopt(const TCollectionList& list, bool owns) {
  release();
  samples_ = std::make_unique<TSampleCollection>();
  owns_ = owns && list.Marker == MIDI_COLLECTIONMARKER;
  if (list.Items != nullptr) {
    // Order matters, as holds looks samples up by instrument number: Items[5] answers for
    // instrument 5.
    for (WORD i = 0; i < list.Count; ++i) samples_->Add(list.Items[i]);
  }
}

void Bank::release() {
  // The collection's destructor frees whatever is still listed, so borrowed records must be
  // forgotten before the reset.
  if (samples_ != nullptr && !owns_) samples_->DeleteAll();
  samples_.reset();
  file_name_.clear();
}

}  // namespace orv::seqlib::wavetable
