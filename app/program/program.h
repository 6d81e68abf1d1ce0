// PDECK's program (play list): entries "prefix^argument", their list labels, the ".pgm" file and
// the random order of the Rndm button.
#pragma once

#include <platform/windows.h>

#include <functional>
#include <string>
#include <vector>

namespace orv::pdeck::program {

using Program = std::vector<std::string>;

inline constexpr std::size_t kMaxEntry = 255;
inline constexpr char kSignature[] = "Z&QPGM";

// Prefix and argument of an entry; false when it has no "^".
bool SplitEntry(const std::string& entry, std::string& prefix, std::string& argument);
// The markup label the program list draws for an entry (empty for an entry without "^").
std::string EntryLabel(const std::string& entry);

// failed: the file could not be opened or its header read, `into` unchanged; cut_short: a read
// error after the header, `into` holds the entries read before it.
enum class LoadResult { loaded, not_a_program, failed, cut_short };

// Reads a program file into `into` (emptied first once the signature matched). A file that ends
// early, or a count larger than its entries, keeps the entries read in full; a negative count
// reads none. A wrong signature shows "not a valid Orvane Program file" and leaves `into` alone.
// Open and read errors are reported by the buffered file.
LoadResult LoadProgramFile(HWND owner, const std::string& path, Program& into);

// Writes the program beside `path` under a temporary name and renames it over `path` only once
// it is complete, so a failed write leaves the old file (or none). The file-error messages name
// `path`. Entries are cut to 255 characters, the most an 8-bit length holds.
bool SaveProgramFile(const std::string& path, const Program& program);

// The exact bytes of a program file.
std::string EncodeProgram(const Program& program);

// Every index 0..n-1 once, in the order `draw` (uniform in 0..n-1) picks them, drawing again
// when it picks one already taken.
std::vector<int> RandomOrder(int n, const std::function<int(int)>& draw);

}  // namespace orv::pdeck::program
