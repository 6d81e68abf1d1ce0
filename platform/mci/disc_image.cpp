// cdaudio over a disc image: a CUE sheet with its BIN files ("image:PATH.cue") or a folder of
// WAV tracks ("folder:DIR", in name order), played through the wave output. Positions count in
// samples of 16-bit stereo 44.1 kHz, from 0 at the start of the first track; the default time
// format is TMSF, as a CD's is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "mci/cd_tracks.h"
#include "mci/cue_sheet.h"
#include "mci/mci_drivers.h"
#include "mci/wave_player.h"
#include "mmsystem/host_path.h"
#include "mmsystem/mci_config.h"
#include "mmsystem/wav_file.h"

namespace orv::mci {
namespace {

constexpr std::uint32_t kFrameBytes = kCdFrameBytes;

// Sole owner of a file descriptor. Copying is deleted because two owners would close the same
// number twice; tracks cut from one file share an Fd through shared_ptr instead. A negative value
// from a failed open is held but never closed.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A stretch of a disc: `frames` sample frames at byte `offset` of a file.
struct Piece {
  std::shared_ptr<Fd> file;
  std::uint64_t offset = 0;
  std::uint64_t frames = 0;
  bool audio = true;
};

class DiscSource final : public PcmSource {
 public:
  explicit DiscSource(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {}

  // Treats the pieces as one continuous run of frames, so a request may cross from one track into
  // the next. With 4-byte frames and pieces of 100 and 50 frames, 80 bytes from frame 90 take 40
  // bytes at frame 90 of the first piece, then 40 at frame 0 of the second.
  bool read(std::uint64_t frame, std::span<std::uint8_t> out) override {
    std::uint64_t start = 0;
    std::size_t done = 0;
    for (const auto& piece : pieces_) {
      if (done == out.size()) break;
      if (frame + done / kFrameBytes >= start + piece.frames) {
        start += piece.frames;
        continue;
      }
      const std::uint64_t at = frame + done / kFrameBytes - start;
      const std::size_t bytes = static_cast<std::size_t>(
          std::min<std::uint64_t>((piece.frames - at) * kFrameBytes, out.size() - done));
      // pread carries its own offset, so pieces sharing a descriptor do not move each other's file
      // position. A short read fails the whole request, though `out` may already be partly
      // written.
      const ssize_t got = ::pread(piece.file->get(), out.data() + done, bytes, static_cast<off_t>(piece.offset + at * kFrameBytes));
      if (got != static_cast<ssize_t>(bytes)) return false;
      done += bytes;
      start += piece.frames;
    }
    // False also when the request runs past the last piece.
    return done == out.size();
  }

 private:
  std::vector<Piece> pieces_;
};

class DiscImage final : public Medium {
 public:
  // The source gets a copy of `pieces`, since the body still walks them to lay the tracks end to
  // end. Data tracks take up their length too, which keeps track positions and source frames in
  // step.
  DiscImage(std::vector<Piece> pieces, std::string product)
      : product_(std::move(product)), player_(kCdFormat, std::make_shared<DiscSource>(pieces)) {
    std::uint64_t start = 0;
    for (const auto& p : pieces) {
      tracks_.push_back({start, p.frames, p.audio});
      start += p.frames;
    }
  }

  std::uint32_t units_per_second() const override { return kCdFormat.rate_hz; }
  std::uint32_t bytes_per_unit() const override { return kFrameBytes; }
  // An open door hides the tracks but does not discard them; closing it brings the same disc back.
  std::vector<Track> tracks() override { return door_open_ ? std::vector<Track>{} : tracks_; }
  DWORD mode() override {
    if (door_open_) return MCI_MODE_OPEN;
    // playing() does more than answer: after a play that ended by itself it also closes the wave
    // output.
    return player_.playing() ? MCI_MODE_PLAY : MCI_MODE_STOP;
  }
  std::uint64_t position() override { return player_.position(); }
  MCIERROR play(std::uint64_t from, std::uint64_t to, PlayEnded ended) override {
    // The check comes before the player is touched, so a refused range leaves a play in progress
    // running.
    if (MCIERROR e = audio_range(tracks_, from, to)) return e;
    return player_.play(from, to, std::move(ended));
  }
  void stop() override { player_.stop(); }
  MCIERROR seek(std::uint64_t to) override {
    // set_position() stops the play before it moves.
    player_.set_position(to);
    return 0;
  }
  MCIERROR set_door(bool open) override {
    player_.stop();
    // Only a change from open to closed returns to the start. Closing a closed door stops the play
    // but keeps the position.
    if (!open && door_open_) player_.set_position(0);
    door_open_ = open;
    return 0;
  }
  std::string product() const override { return product_; }

 private:
  std::vector<Track> tracks_;
  std::string product_;
  WavePlayer player_;
  bool door_open_ = false;
};

std::shared_ptr<Fd> open_file(const std::string& path) {
  auto fd = std::make_shared<Fd>(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return fd->get() < 0 ? nullptr : fd;
}

std::uint64_t file_size(const Fd& fd) {
  struct stat st {};
  // A failed fstat counts as an empty file, which open_image then refuses because no track fits in
  // it.
  return ::fstat(fd.get(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// A file the sheet names, beside the sheet; found ignoring case when the exact name is not there.
std::string beside(const std::filesystem::path& folder, const std::string& name) {
  std::string leaf = name;
  // Only the last part of the name counts, with either kind of slash: "C:\DISC\TRACK01.BIN" is
  // looked for as "TRACK01.BIN" in the sheet's folder.
  std::replace(leaf.begin(), leaf.end(), '\\', '/');
  leaf = std::filesystem::path(leaf).filename().string();
  const auto exact = folder / leaf;
  std::error_code ignored;
  if (std::filesystem::exists(exact, ignored)) return exact.string();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (lower(entry.path().filename().string()) == lower(leaf)) return entry.path().string();
  }
  // With no match the exact path goes back, and the caller's open reports the missing file.
  return exact.string();
}

OpenResult open_image(const OpenRequest& request) {
  const std::string cue_path = mm::host_path(request.argument);
  std::ifstream in(cue_path, std::ios::binary);
  if (cue_path.empty() || !in) return base::unexpected(MCIERR_FILE_NOT_FOUND);
  std::vector<std::uint8_t> text;
  text.reserve(4096);
  // Reading stops at kMaxCueBytes + 1 bytes: a huge file is not loaded whole, yet a sheet over the
  // limit still reaches parse_cue as over the limit.
  char c;
  while (text.size() <= kMaxCueBytes && in.get(c)) text.push_back(static_cast<std::uint8_t>(c));
  auto sheet = parse_cue(text);
  if (!sheet) return base::unexpected(MCIERR_INVALID_FILE);
  const auto folder = std::filesystem::path(cue_path).parent_path();
  // Kept in the order of sheet->files, because each track names its file by index into that list.
  std::vector<std::shared_ptr<Fd>> files;
  for (const auto& name : sheet->files) {
    auto fd = open_file(beside(folder, name));
    if (!fd) return base::unexpected(MCIERR_FILE_NOT_FOUND);
    files.push_back(std::move(fd));
  }
  std::vector<Piece> pieces;
  const auto& tracks = sheet->tracks;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const auto& fd = files[tracks[i].file];
    const std::uint64_t size = file_size(*fd);
    const std::uint64_t begin = tracks[i].start * kSectorBytes;
    // A track ends where the next one in the same file starts; the last in a file runs to the
    // file's end, cut to whole frames. With 4-byte frames, a size of 10,003 gives an end of
    // 10,000.
    const bool last_in_file = i + 1 == tracks.size() || tracks[i + 1].file != tracks[i].file;
    const std::uint64_t end = last_in_file ? size - size % kFrameBytes : tracks[i + 1].start * kSectorBytes;
    // A BIN shorter than its sheet: the track starts (or its successor does) past the end.
    if (begin >= end || end > size) return base::unexpected(MCIERR_INVALID_FILE);
    pieces.push_back({fd, begin, (end - begin) / kFrameBytes, tracks[i].audio});
  }
  return std::unique_ptr<Medium>(std::make_unique<DiscImage>(std::move(pieces), "Orvane disc image"));
}

OpenResult open_folder(const OpenRequest& request) {
  const std::string dir = mm::host_path(request.argument);
  std::error_code error;
  if (dir.empty() || !std::filesystem::is_directory(dir, error)) return base::unexpected(MCIERR_FILE_NOT_FOUND);
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.is_regular_file(error) && lower(entry.path().extension().string()) == ".wav") names.push_back(entry.path());
  }
  // A folder that exists but holds no WAV is a drive without a disc, not a missing file.
  if (names.empty()) return base::unexpected(MCIERR_DEVICE_NOT_READY);
  // Directory order is unspecified, so the sort is what fixes the track numbers. It compares text,
  // not numbers: "10.wav" comes before "2.wav".
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return lower(a.filename().string()) < lower(b.filename().string());
  });
  // Cut after the sort, so the tracks kept are the first by name.
  if (names.size() > static_cast<std::size_t>(kMaxTracks)) names.resize(kMaxTracks);
  std::vector<Piece> pieces;
  for (const auto& name : names) {
    auto fd = open_file(name.string());
    if (!fd) return base::unexpected(MCIERR_FILE_NOT_FOUND);
    // The chunks before the sound are small: the first 64 KiB hold them.
    std::vector<std::uint8_t> head(64 * 1024);
    const ssize_t got = ::pread(fd->get(), head.data(), head.size(), 0);
    if (got < 0) return base::unexpected(MCIERR_FILE_READ);
    // Shrunk to what was read, so that the parser does not take the zero padding of a short file
    // for content.
    head.resize(static_cast<std::size_t>(got));
    mm::WavImage wav;
    // Nothing is converted: one file in another format refuses the whole folder.
    if (mm::parse_wav(head, wav) != mm::WavError::none || !(wav.format == kCdFormat)) {
      return base::unexpected(MCIERR_INVALID_FILE);
    }
    // wav.data points into `head`, which starts at byte 0 of the file, so the distance between
    // them is the sound's file offset.
    const std::uint64_t offset = static_cast<std::uint64_t>(wav.data.data() - head.data());
    // The four bytes before the sound are its chunk's size field. It is read again here because
    // `head` may hold only the beginning of the sound.
    const auto declared = base::le32_at(head, static_cast<std::size_t>(offset - 4)).value_or(0);
    const std::uint64_t present = file_size(*fd) - offset;
    // The declared size keeps later chunks from playing as sound; the present size covers a file
    // cut short. Declared 1,000,000 with 400,000 present gives 100,000 frames of 4 bytes.
    const std::uint64_t bytes = std::min<std::uint64_t>(declared, present);
    if (bytes < kFrameBytes) return base::unexpected(MCIERR_INVALID_FILE);
    pieces.push_back({fd, offset, bytes / kFrameBytes, true});
  }
  return std::unique_ptr<Medium>(std::make_unique<DiscImage>(std::move(pieces), "Orvane folder of tracks"));
}

}  // namespace

Driver disc_image_driver() { return cd_driver("image", open_image); }
Driver wav_folder_driver() { return cd_driver("folder", open_folder); }

}  // namespace orv::mci
