// Hooks that let tests control the kernel: failing file operations with a chosen host error,
// the free system resources, the free disk space and the mount table. The product never sets
// them.
#pragma once

#include <platform/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orv::testing_hooks {

enum class FileOperation { any, open, read, write, seek, close };

// Makes the handle operations (_lopen and _lcreat, _lread, _lwrite, _llseek, _lclose) and the
// writing of profile files fail with `error_number` (an errno), as if the host had reported it.
// For reads and writes, `after_bytes` bytes still go through before the failure (ENOSPC after
// 40 bytes: a write of 100 writes 40). `times` is the number of failing calls, -1 for every one
// until cleared.
struct FileFault {
  FileOperation operation = FileOperation::any;
  int error_number = 0;
  std::uint64_t after_bytes = 0;
  int times = -1;
};
void set_file_fault(FileFault fault);
void clear_file_fault();

// The figure GetFreeSystemResources returns (nothing restores the normal figure).
void set_free_system_resources(std::optional<UINT> percent);

// The free bytes that disk_free reports for every drive (nothing restores the real figure).
void set_disk_free(std::optional<std::uint64_t> bytes);

// Where GetDriveType reads the mount table and the block devices' "removable" flags (a folder
// laid out like /sys/dev/block); empty restores /proc/self/mountinfo and /sys/dev/block.
void set_mount_table(std::string mountinfo_path, std::string sys_block_dir);

// Forgets the drive map, the current directories and the current drive, so that the next call
// reads ORVANE_DRIVES and the platform profile again.
void reset_dos_state();

// The global memory blocks alive now (allocated and not yet freed) and their bytes, so that a test
// can see that what a call allocates is given back.
struct GlobalMemoryUse {
  std::size_t blocks = 0;
  std::uint64_t bytes = 0;
};
GlobalMemoryUse global_memory_in_use();

}  // namespace orv::testing_hooks
