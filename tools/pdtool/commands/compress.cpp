// pdtool compress: our SZDD compressor, the inverse of pdtool expand (and of VerInstallFile).
#include <szdd/compress.h>

#include <filesystem>
#include <string>

#include "commands.h"
#include "io.h"

namespace pdtool {

namespace {

constexpr Option kCompressOptions[] = {
    {"missing", "CHAR", "the original name's character that OUT's name replaced by \"_\" (default: taken from "
                        "IN's name when OUT is that name with its last character \"_\", else none)"},
};

// The character the compressed name replaced: IN "PDECK.EXE", OUT "PDECK.EX_" gives 'E'.
char missing_from_names(const std::string& in, const std::string& out) {
  // Directories are ignored: "a/PDECK.EXE" and "b/PDECK.EX_" still give 'E'.
  const std::string in_name = std::filesystem::path(in).filename().string();
  const std::string out_name = std::filesystem::path(out).filename().string();
  // Equal lengths are required, so "README" and "README_" give 0, meaning no character. The empty
  // test must come before `back()`.
  if (in_name.size() != out_name.size() || out_name.empty() || out_name.back() != '_') return 0;
  // Compares all but the last character, with case: "PDECK.EXE" and "pdeck.ex_" give 0.
  if (in_name.compare(0, in_name.size() - 1, out_name, 0, out_name.size() - 1) != 0) return 0;
  return in_name.back();
}

int run_compress(Args& args) {
  // Arguments are checked before any file is touched, so a usage error leaves OUT alone.
  if (args.positional().size() != 2) return usage_error(args, "expected IN and OUT");
  const std::string& in = args.positional()[0];
  const std::string& out = args.positional()[1];
  char missing = missing_from_names(in, out);
  // An explicit character overrides the one derived from the names.
  if (const auto given = args.value("missing")) {
    if (given->size() != 1) return usage_error(args, "--missing takes one character");
    missing = (*given)[0];
  }
  const auto bytes = read_input(in);
  if (!bytes) return kExitFailure;
  const std::vector<std::uint8_t> compressed = orv::szdd::compress(*bytes, missing);
  // An empty result is the compressor's failure signal, reported against IN before OUT is created.
  if (compressed.empty()) return fail_file(in, "too large for the SZDD header's length");
  auto file = Output::create(out);
  // The chain stops at the first failure, so `commit()` runs only after a complete write.
  return file && file->write(compressed) && file->commit() ? kExitSuccess : kExitFailure;
}

}  // namespace

const Command commands::compress{
    "compress", "", "IN OUT",
    "compress a file into the SZDD format of the old compress utility, which pdtool expand and "
    "VerInstallFile expand (OUT \"-\": standard output)",
    {kCompressOptions}, &run_compress};

}  // namespace pdtool
