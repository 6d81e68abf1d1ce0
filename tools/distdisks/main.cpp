// distdisks OUT-FOLDER TEMPLATE MANIFEST: writes the install disks OUT-FOLDER/DISK1, DISK2, ...
// TEMPLATE is install.ini without its [FILES] section; MANIFEST has one file a line, fields
// separated by tabs: the build's path, the installed name, the description, further attributes.
// Programs and libraries go on the disks without their debugging sections (objcopy
// --strip-debug), as released programs do; OUT-FOLDER/stage keeps each installed file as it must
// come out of the installation.
#include "tools/distdisks/disk_layout.h"

#include <szdd/compress.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kFirstDiskReserve = 64 * 1024;
// The %i is filled in by disk_id through a text replacement, not by printf.
constexpr const char* kDiskName = "ORVANE DISK %i";

// A file that cannot be opened gives an empty vector, the same as an empty file, so the caller has
// to tell the two apart.
std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failed open gives false too, since the stream then stays in its failed state through the
// write.
bool write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool is_elf(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() > 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

// Quotes a path for the shell command line. Within single quotes only the quote itself needs care:
// it closes the string, adds an escaped quote and opens the string again, so it's becomes
// 'it'\''s'.
std::string quoted(const fs::path& path) {
  std::string text = "'";
  for (const char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

int fail(const std::string& what) {
  std::fprintf(stderr, "distdisks: %s\n", what.c_str());
  return 1;
}

std::string disk_id(int disk) {
  std::string text = kDiskName;
  text.replace(text.find("%i"), 2, std::to_string(disk));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // --disk-bytes: larger disks for builds whose programs are instrumented and so several times
  // their released size; the suite's own disks are floppies.
  std::uint64_t disk_bytes = orv::distdisks::kDiskCapacity;
  // Six arguments are the program, the switch, its number and the three usual ones. Moving argv on
  // by two lets the code below use argv[1] to argv[3] in both forms.
  if (argc == 6 && std::strcmp(argv[1], "--disk-bytes") == 0) {
    disk_bytes = std::strtoull(argv[2], nullptr, 10);
    argc -= 2;
    argv += 2;
  }
  // The least size accepted is 2 * 512 + 65536 = 66560 bytes, which leaves disk 1 some room after
  // its reserve. Text without leading digits parses as 0 and is refused here as well.
  if (argc != 4 || disk_bytes < 2 * orv::distdisks::kClusterBytes + kFirstDiskReserve) {
    std::fputs("usage: distdisks [--disk-bytes N] OUT-FOLDER TEMPLATE MANIFEST\n", stderr);
    return 2;
  }
  const fs::path out = argv[1];
  std::error_code error;
  // The folder is emptied first, so that a run needing fewer disks does not leave higher DISK
  // folders from an earlier one.
  fs::remove_all(out, error);
  fs::create_directories(out / "stage", error);
  if (error) return fail("cannot create " + out.string() + ": " + error.message());

  std::ifstream manifest(argv[3]);
  if (!manifest) return fail(std::string("cannot read ") + argv[3]);
  std::vector<orv::distdisks::DiskFile> files;
  // Runs parallel to files: packed[i] holds the compressed bytes of files[i]. Neither list may be
  // reordered on its own; assign_disks keeps the order and just sets the disk numbers.
  std::vector<std::vector<std::uint8_t>> packed;
  // One list of names serves the whole set, so a compressed name is unique across the disks and
  // not just within one.
  std::vector<std::string> disk_names;
  for (std::string line; std::getline(manifest, line);) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    // An empty field between two tabs is kept, so a line can leave the description empty and still
    // give attributes.
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() < 2) return fail("a manifest line needs a path and a name: " + line);
    const fs::path from = fields[0];
    const fs::path staged = out / "stage" / fields[1];
    std::vector<std::uint8_t> bytes = read_file(from);
    // An empty regular file is accepted; an empty result from anything else counts as a failed
    // read.
    if (bytes.empty() && !fs::is_regular_file(from)) return fail("cannot read " + from.string());
    if (is_elf(bytes)) {
      const std::string command = "objcopy --strip-debug " + quoted(from) + " " + quoted(staged);
      if (std::system(command.c_str()) != 0) return fail("objcopy failed on " + from.string());
      // The stripped copy is read back, so the sizes and the compressed data below describe the
      // file as it will be installed, not the one the build made.
      bytes = read_file(staged);
    } else if (!write_file(staged, std::string(bytes.begin(), bytes.end()))) {
      return fail("cannot write " + staged.string());
    }
    // The compressed name gives up a character of the installed name; that character goes to
    // compress along with the bytes.
    const auto name = orv::szdd::compressed_name(fields[1]);
    packed.push_back(orv::szdd::compress(bytes, name.missing_char));
    orv::distdisks::DiskFile file;
    file.source = orv::distdisks::unique_disk_name(name.name, disk_names);
    if (file.source.empty()) return fail("too many files compress to the name " + name.name);
    file.target = fields[1];
    file.description = fields.size() > 2 ? fields[2] : "";
    file.attributes = fields.size() > 3 ? fields[3] : "";
    file.original_size = bytes.size();
    file.stored_size = packed.back().size();
    files.push_back(file);
  }

  // The installer copies whole files, so one that a disk cannot hold cannot be installed.
  for (const auto& f : files) {
    // This has to come before assign_disks, which would give an oversized file a disk of its own
    // without reporting it.
    if (!orv::distdisks::fits_on_a_disk(f.stored_size, disk_bytes)) {
      return fail(f.target + " needs " + std::to_string(f.stored_size) + " bytes compressed, more than a disk holds (" +
                  std::to_string(disk_bytes) + " bytes)");
    }
  }
  const int disks = orv::distdisks::assign_disks(files, kFirstDiskReserve, disk_bytes);
  // The folders are made here, before the loop that writes the compressed files into them.
  for (int disk = 1; disk <= disks; ++disk) {
    const fs::path folder = out / ("DISK" + std::to_string(disk));
    fs::create_directories(folder, error);
    if (error || !write_file(folder / ("disk" + std::to_string(disk) + ".id"), disk_id(disk))) {
      return fail("cannot write disk " + std::to_string(disk));
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path path = out / ("DISK" + std::to_string(files[i].disk)) / files[i].source;
    if (!write_file(path, std::string(packed[i].begin(), packed[i].end()))) return fail("cannot write " + path.string());
  }
  std::ifstream template_file(argv[2]);
  if (!template_file) return fail(std::string("cannot read ") + argv[2]);
  std::string script((std::istreambuf_iterator<char>(template_file)), std::istreambuf_iterator<char>());
  // Ends an unfinished last line, so that the newline added next leaves a blank line before
  // [FILES]. The section can be built only now, as it needs the disk numbers.
  if (!script.empty() && script.back() != '\n') script += '\n';
  script += "\n" + orv::distdisks::files_section(files);
  if (!write_file(out / "DISK1" / "install.ini", script)) return fail("cannot write install.ini");

  std::uint64_t original = 0;
  std::uint64_t stored = 0;
  for (const auto& f : files) {
    original += f.original_size;
    stored += f.stored_size;
  }
  std::printf("distdisks: %zu files, %llu bytes, %llu compressed, on %d disks in %s\n", files.size(),
              static_cast<unsigned long long>(original), static_cast<unsigned long long>(stored), disks,
              out.string().c_str());
  return 0;
}
