// The loaded wavetable: its samples, the file they came from, and whether releasing them frees
// the samples. One for the whole library, like the engine.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "system/messages.h"
#include "wavetable/collection.h"
#include "wavetable/needs.h"

namespace orv::seqlib::wavetable {

inline constexpr Message kWavetableReadError{31048, 31045};
inline constexpr Message kWavetableUnknownFormat{31044, 31045};
inline constexpr Message kWavetableNoMemory{31042, 31043};

class Bank {
 public:
  Bank() = default;
  ~Bank() { release(); }
  Bank(const Bank&) = delete;
  Bank& operator=(const Bank&) = delete;

  // Loads `file_name` (a DOS or host path) for `song` (nil: everything). With show_errors the
  // failure is reported, or handed to `failure` when given (a caller holding the engine's lock
  // shows it once the lock is released). The caller has stopped the synthesis first when the
  // bank may change.
  bool load_file(const char* file_name, const TMidiSong* song, bool show_errors, Message* failure = nullptr);
  // True when `file_name` is loaded already with every instrument `song` needs.
  bool holds(const char* file_name, const TMidiSong* song) const;
  // Takes the records of a caller's list, in order; they become the bank's when `owns` is set
  // and the list's marker allows it.
  void adopt(const TCollectionList& list, bool owns);
  // Frees the collection (and the samples when owned) and forgets the file name.
  void release();

  const TSampleCollection* samples() const { return samples_.get(); }
  const std::string& file_name() const { return file_name_; }
  bool owns_samples() const { return owns_; }

 private:
  std::unique_ptr<TSampleCollection> samples_;
  std::string file_name_;
  bool owns_ = true;
};

// The library's bank.
Bank& bank();

// Free memory as the loaders measure it: what the host reports as available. Tests set a figure.
std::uint64_t free_memory_bytes();
void set_free_memory_for_testing(std::optional<std::uint64_t> bytes);

}  // namespace orv::seqlib::wavetable
