// The layout of install disks: which disk each compressed file goes on, and the [FILES] lines of
// install.ini that tell the installer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::distdisks {

// A formatted 1.44 MB floppy disk holds this many bytes of files, in clusters of one 512-byte
// sector: every file takes whole clusters, the disk's identification file one.
inline constexpr std::uint64_t kDiskCapacity = 1457664;
inline constexpr std::uint64_t kClusterBytes = 512;

struct DiskFile {
  std::string source;        // the compressed name on the disk
  std::string target;        // the installed name
  std::string description;   // shown while copying
  std::string attributes;    // further [FILES] attributes ("pgrp0", "path0")
  std::uint64_t original_size = 0;
  std::uint64_t stored_size = 0;  // on the disk
  int disk = 0;                   // set by assign_disks
};

// Whether a file of `stored_size` bytes fits on a disk beside its identification file.
bool fits_on_a_disk(std::uint64_t stored_size, std::uint64_t capacity = kDiskCapacity,
                    std::uint64_t cluster = kClusterBytes);

// Puts the files on disks in their order, each on the first disk with room for it (first fit),
// counting whole clusters; disk 1 keeps `first_disk_reserve` bytes for the script and what runs
// the installation, every other disk a cluster for its identification file. A file that fits no
// disk gets one of its own. Returns the number of disks.
int assign_disks(std::vector<DiskFile>& files, std::uint64_t first_disk_reserve,
                 std::uint64_t capacity = kDiskCapacity, std::uint64_t cluster = kClusterBytes);

// `name` (a compressed name such as DEMO.FL_) made unique among `taken`, ignoring case: two
// files can compress to the same name (DEMO.FLC and DEMO.FLM), so a later one gets a digit in its
// base name, appended while the base is shorter than 8 characters, else in place of its last
// character (DEMO1.FL_, then DEMO2.FL_). The name is added to `taken`; empty when digits 1..9
// are all taken too.
std::string unique_disk_name(const std::string& name, std::vector<std::string>& taken);

// The [FILES] section for the files as laid out.
std::string files_section(const std::vector<DiskFile>& files);

}  // namespace orv::distdisks
