#include "song_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "input_file.h"

namespace pdtool {

LoadedSong::LoadedSong() { std::memset(&song, 0, sizeof song); }
LoadedSong::~LoadedSong() { MIDI_DELETEFILE(&song); }

std::string LoadedSong::load(const std::string& file) {
  if (std::string problem = input_problem(file); !problem.empty()) return problem;
  // Host paths reach SEQLIB's file services as absolute paths.
  const std::string path = std::filesystem::absolute(file).string();
  if (MIDI_EXPANDFILE(path.c_str(), 0, &song, &kind, FALSE)) return "";
  return file + ": not a song SEQLIB can read (unknown format or corrupt)";
}

orv::base::Expected<std::vector<std::uint8_t>, std::string> midi_file_bytes(TMidiSong& song) {
  // MIDI_SAVEFILE writes to a named file; a memory file gives it a name.
  const int fd = ::memfd_create("pdtool-song", MFD_CLOEXEC);
  if (fd < 0) return orv::base::unexpected(std::string("cannot make the MIDI file in memory: ") + std::strerror(errno));
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  std::vector<std::uint8_t> bytes;
  struct stat info {};
  bool ok = MIDI_SAVEFILE(name.c_str(), &song, 0) != FALSE && ::fstat(fd, &info) == 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    ok = ::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  }
  ::close(fd);
  if (!ok) return orv::base::unexpected(std::string("SEQLIB could not write the song as a MIDI file"));
  return bytes;
}

}  // namespace pdtool
