// Helpers the kernel's modules share; not part of the platform's interface.
#pragma once

#include <platform/dos_files.h>
#include <platform/testing/kernel_hooks.h>

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orv::kernel {

// Host folder of the Windows directory, created when missing.
std::string windows_directory_host();

// The name in host folder `folder` that equals `name` ignoring case: `name` itself when it
// exists, else the first such name in byte order, else nothing.
std::optional<std::string> find_name_ignoring_case(const std::string& folder, std::string_view name);

// Joins a host folder and a name.
std::string host_join(const std::string& folder, std::string_view name);

// The condition for a failed host call on `host_path`: a missing name is "file not found" when
// its folder exists and "path not found" otherwise.
dos::FileError error_for_path(int error_number, const std::string& host_path);

// Whether the process may not write a file with these permissions (the read-only attribute).
bool is_read_only(const struct stat& info);
// The old attributes of a host entry called `name`.
UINT attributes_of(const struct stat& info, std::string_view name);

// Whether one of this process's file handles has the file open.
bool is_open_in_process(dev_t device, ino_t inode);
// Runs `use` with the host descriptor of an open handle; false for a handle that is not open.
bool with_descriptor(HFILE handle, const std::function<void(int fd)>& use);

// Test fault injection: consulted before each host call of the file services. Returns the errno
// to fail with, after letting `allowed` of `requested` bytes through (0 when no fault applies).
struct FaultDecision {
  int error_number = 0;
  std::uint64_t allowed = 0;
};
FaultDecision consult_fault(testing_hooks::FileOperation operation, std::uint64_t requested);

std::optional<std::uint64_t> disk_free_override();

}  // namespace orv::kernel
