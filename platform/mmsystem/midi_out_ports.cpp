// The MIDI output ports of the platform itself: the null port and the log file.
#include <platform/clock.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "mmsystem/device_failure.h"
#include "mmsystem/drivers.h"
#include "mmsystem/session_file.h"

namespace orv::mm {
namespace {

class NullPort final : public MidiOutPort {
 public:
  MMRESULT send(std::span<const std::uint8_t>) override { return MMSYSERR_NOERROR; }
};

// One line per message: "<ms since open, 3 decimals> <hex pairs>". Written through at once, so a
// reader sees every message sent so far and a crash loses nothing. A message that cannot be
// written fails, and so does every later one: a log with a hole would mislead.
class LogPort final : public MidiOutPort {
 public:
  LogPort(std::FILE* file, std::string path, orv::clock::Micros opened_us)
      : file_(file), path_(std::move(path)), opened_us_(opened_us), messages_left_(device_loss_after("midi")) {}
  ~LogPort() override { std::fclose(file_); }

  MMRESULT send(std::span<const std::uint8_t> message) override {
    if (!failure_.empty()) return MMSYSERR_ERROR;
    if (messages_left_ && (*messages_left_)-- == 0) {
      errno = kDeviceLostErrno;
    } else if (write_line(message)) {
      return MMSYSERR_NOERROR;
    }
    failure_ = write_failure(path_, errno != 0 ? errno : EIO);
    return MMSYSERR_ERROR;
  }

  std::string failure() const override { return failure_; }

 private:
  // Called from the sequencer's timer callback: formats on the stack, allocating nothing.
  bool write_line(std::span<const std::uint8_t> message) {
    static constexpr char kDigits[] = "0123456789abcdef";
    errno = 0;
    const orv::clock::Micros since = orv::clock::now_us() - opened_us_;
    char line[64];
    int n = std::snprintf(line, sizeof line, "%lld.%03lld ", static_cast<long long>(since / 1000),
                          static_cast<long long>(since % 1000));
    if (n < 0 || std::fwrite(line, 1, static_cast<std::size_t>(n), file_) != static_cast<std::size_t>(n)) return false;
    // A long system exclusive message goes out in pieces of one line buffer each.
    std::size_t used = 0;
    for (std::uint8_t b : message) {
      line[used++] = kDigits[b >> 4];
      line[used++] = kDigits[b & 15];
      if (used == sizeof line && std::fwrite(line, 1, used, file_) != used) return false;
      if (used == sizeof line) used = 0;
    }
    line[used++] = '\n';
    return std::fwrite(line, 1, used, file_) == used && std::fflush(file_) == 0;
  }

  std::FILE* file_;
  std::string path_;
  orv::clock::Micros opened_us_;
  std::optional<std::uint64_t> messages_left_;  // a port that goes away after so many, for tests
  std::string failure_;  // set by the first send that failed
};

class SinglePortDriver : public MidiOutDriver {
 public:
  explicit SinglePortDriver(MidiPortInfo info) : info_(std::move(info)) {}
  std::vector<MidiPortInfo> ports() override { return {info_}; }
  MMRESULT mapper_port(std::size_t& index) override {
    index = 0;
    return MMSYSERR_NOERROR;
  }

 protected:
  MidiPortInfo info_;
};

class NullDriver final : public SinglePortDriver {
 public:
  NullDriver() : SinglePortDriver({"Null MIDI output", "null", MOD_MIDIPORT}) {}
  MMRESULT open(std::size_t, std::unique_ptr<MidiOutPort>& port) override {
    port = std::make_unique<NullPort>();
    return MMSYSERR_NOERROR;
  }
  std::string mapper_reason() override { return "the null port is the only port"; }
};

class LogDriver final : public SinglePortDriver {
 public:
  explicit LogDriver(std::string path) : SinglePortDriver({"MIDI log", path, MOD_MIDIPORT}), path_(std::move(path)) {}
  MMRESULT open(std::size_t, std::unique_ptr<MidiOutPort>& port) override {
    std::FILE* file = std::fopen(path_.c_str(), first_open_in_process(path_) ? "w" : "a");
    if (!file) {
      note_device_failure(write_failure(path_, errno));
      return MMSYSERR_ERROR;
    }
    port = std::make_unique<LogPort>(file, path_, orv::clock::now_us());
    return MMSYSERR_NOERROR;
  }
  std::string mapper_reason() override { return "the log file is the only port"; }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<MidiOutDriver> make_null_midi_out() { return std::make_unique<NullDriver>(); }
std::unique_ptr<MidiOutDriver> make_log_midi_out(const std::string& host_path) {
  return std::make_unique<LogDriver>(host_path);
}

}  // namespace orv::mm
