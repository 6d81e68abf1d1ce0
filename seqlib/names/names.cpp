/*
 * Answers what an instrument or drum key is called and which channels play drums, from string
 * resources or from a profile file describing a synthesizer. load fills one shared table under its
 * mutex, channel by channel; program_name and is_drum_channel read it under the same mutex. The
 * table's standard channel switches between the two sources: while it is kNoStandard the built-in
 * names answer, otherwise the loaded ones do. A channel the file does not describe borrows the
 * standard channel's entry.
 */
#include "names/names.h"

#include <platform/dos_files.h>
#include <platform/kernel.h>
#include <platform/profile.h>
#include <platform/user.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <seqlib/seqlib.h>
#include <string>
#include <string_view>
#include <vector>

namespace orv::seqlib::names {

namespace {

constexpr BYTE kNoStandard = 255;
constexpr BYTE kNoChannel = 255;
constexpr BYTE kDrumChannel = 9;
constexpr BYTE kFirstDrumKey = 35;
constexpr UINT kProgramNames = 1024;  // + program
// The first drum key, 35, gives 1117 + 35 = 1152, the id right after the last program's, 1024 +
// 127 = 1151.
constexpr UINT kDrumNames = 1117;     // + key
constexpr UINT kNotUsed = 1199;
constexpr std::size_t kNames = 128;
constexpr int kValueSize = 256;

using NameList = std::vector<std::string>;

// programs is indexed by program number, or by key when drums is set and kits is null. With kits,
// each named program is a drum kit, and kits holds its 128 key names at the same index.
struct ChannelNames {
  std::optional<NameList> programs;  // none: the channel is not described
  bool drums = false;
  std::unique_ptr<std::array<std::optional<NameList>, kNames>> kits;  // key names per program
};

struct Tables {
  std::mutex mutex;
  BYTE standard = kNoStandard;
  std::array<ChannelNames, 16> channels;
  char result[256] = {};
};

Tables& tables() {
  static Tables t;
  return t;
}

// Folds only a to z, so the result does not depend on the locale and bytes above 127 must match
// exactly.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
  }
  return true;
}

// A missing section or key gives an empty string, which the callers take as not described or not
// named; longer values are cut to 255 characters.
std::string read_value(const char* section, const char* key, const char* file) {
  char value[kValueSize] = {};
  GetPrivateProfileString(section, key, "", value, sizeof value, file);
  return value;
}

std::string number_key(int n) { return std::to_string(n); }

std::string builtin_text(UINT id) {
  char text[256] = {};
  LoadString(orv::seqlib::instance(), id, text, sizeof text);
  return text;
}

const std::string& not_used() {
  static const std::string text = builtin_text(kNotUsed);
  return text;
}

// The profile reader looks for a bare name in the Windows directory: so does the existence test.
bool file_exists(const char* file_name) {
  std::string path = file_name;
  if (path.find_first_of("\\/:") == std::string::npos) {
    char folder[260] = {};
    if (GetWindowsDirectory(folder, sizeof folder) == 0) return false;
    path = std::string(folder) + "\\" + path;
  }
  const HFILE file = _lopen(path.c_str(), 0);
  if (file == HFILE_ERROR) return false;
  _lclose(file);
  return true;
}

// The caller must hold the mutex, which is not recursive: load already has it locked and would
// deadlock by calling release instead.
void release_locked(Tables& t) {
  for (auto& channel : t.channels) channel = ChannelNames{};
  t.standard = kNoStandard;
}

NameList read_names(const char* section, const char* file) {
  NameList names;
  names.reserve(kNames);
  for (int n = 0; n < static_cast<int>(kNames); ++n) {
    std::string name = read_value(section, number_key(n).c_str(), file);
    // Gaps are filled so that a name's position stays equal to its number.
    names.push_back(name.empty() ? not_used() : std::move(name));
  }
  return names;
}

void load_channel(Tables& t, int channel, const char* file) {
  const std::string section_name = "CHANNEL" + std::to_string(channel + 1);
  const char* section = section_name.c_str();
  const std::string standard = read_value(section, "STANDARD", file);
  if (standard.empty()) return;  // not described
  // When several channels say YES, the last one wins.
  if (equals_ignoring_case(standard, "YES")) t.standard = static_cast<BYTE>(channel);
  ChannelNames& entry = t.channels[static_cast<std::size_t>(channel)];
  entry.drums = equals_ignoring_case(read_value(section, "DRUMS", file), "YES");
  const bool kits = equals_ignoring_case(read_value(section, "DRUMSET", file), "YES");
  if (kits) entry.kits = std::make_unique<std::array<std::optional<NameList>, kNames>>();
  NameList programs;
  programs.reserve(kNames);
  for (int p = 0; p < static_cast<int>(kNames); ++p) {
    std::string name = read_value(section, number_key(p).c_str(), file);
    if (name.empty()) {
      programs.push_back(not_used());
      continue;
    }
    // The program's name doubles as the section that lists its keys: 5=Jazz makes [Jazz] the key
    // list of program 5.
    if (kits) (*entry.kits)[static_cast<std::size_t>(p)] = read_names(name.c_str(), file);
    programs.push_back(std::move(name));
  }
  entry.programs = std::move(programs);
}

// The channel's own names, or the standard channel's when it has none.
const ChannelNames* entry_for(const Tables& t, BYTE channel) {
  if (channel < 16 && t.channels[channel].programs) return &t.channels[channel];
  if (t.standard < 16 && t.channels[t.standard].programs) return &t.channels[t.standard];
  return nullptr;
}

std::string drum_key_name(unsigned key) {
  if (key < kFirstDrumKey) return {};
  return builtin_text(kDrumNames + key);  // keys past the table have no text: empty
}

std::string builtin_name(BYTE program, BYTE key, BYTE channel, bool kit_name) {
  if (channel == kDrumChannel) return kit_name ? "General Midi Drums" : drum_key_name(key);
  // Without a channel, programs from 128 up stand for drum keys: 163 is key 35, while 128 to 162
  // fall below key 35 and give an empty name.
  if (channel == kNoChannel && program >= kNames) return drum_key_name(program - kNames);
  if (program >= kNames) return {};  // no program has that number; the ids above are drum keys
  return builtin_text(kProgramNames + program);
}

std::string loaded_name(const Tables& t, BYTE program, BYTE key, BYTE channel, bool kit_name) {
  const ChannelNames* entry = entry_for(t, channel);
  if (entry == nullptr) return {};
  const bool has_kits = entry->kits != nullptr;
  // A drum channel without kits is one flat list by key; otherwise the program selects the name or
  // the kit.
  const std::size_t index = entry->drums && !has_kits ? key : program;
  if (index >= entry->programs->size()) return {};
  if (!has_kits || kit_name) return (*entry->programs)[index];
  const auto& kit = (*entry->kits)[index];
  if (!kit || key >= kit->size()) return {};
  return (*kit)[key];
}

}  // namespace

bool load(const char* file_name) {
  Tables& t = tables();
  std::unique_lock lock(t.mutex);
  // Released before the file is looked for, so a missing file leaves the built-in names in force.
  release_locked(t);
  if (file_name == nullptr) return true;
  if (!file_exists(file_name)) {
    lock.unlock();  // the box runs a message loop whose windows may ask for names
    report(kNamesFileError);
    return false;
  }
  for (int channel = 0; channel < 16; ++channel) load_channel(t, channel, file_name);
  // With no channel marked, the lowest described one becomes standard. If none is described, the
  // built-in names go on answering.
  if (t.standard == kNoStandard) {
    for (BYTE channel = 0; channel < 16; ++channel) {
      if (t.channels[channel].programs) {
        t.standard = channel;
        break;
      }
    }
  }
  return true;
}

void release() {
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  release_locked(t);
}

const char* program_name(BYTE program, BYTE key, BYTE channel, bool kit_name) {
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  // kNoChannel asks for the built-in names even while a file is loaded.
  const std::string name = t.standard == kNoStandard || channel == kNoChannel
                               ? builtin_name(program, key, channel, kit_name)
                               : loaded_name(t, program, key, channel, kit_name);
  const std::size_t length = std::min(name.size(), sizeof t.result - 1);
  std::memcpy(t.result, name.data(), length);
  t.result[length] = '\0';
  return t.result;
}

bool is_drum_channel(BYTE channel) {
  Tables& t = tables();
  std::lock_guard lock(t.mutex);
  if (t.standard == kNoStandard) return channel == kDrumChannel;
  const ChannelNames* entry = entry_for(t, channel);
  return entry != nullptr && entry->drums;
}

}  // namespace orv::seqlib::names
