// pdtool expand: the platform's SZDD expander (what VerInstallFile runs) from the command line.
#include <platform/ver.h>

#include <string>

#include "commands.h"
#include "io.h"

namespace pdtool {

namespace {

// Reads one whole input, expands it in memory when it is recognised as SZDD, and creates the
// output only after that, so an input that is refused or fails to expand leaves the output
// untouched.
constexpr Option kExpandOptions[] = {
    {"copy", "", "copy a file that is not SZDD-compressed unchanged, as VerInstallFile does (default: refuse it)"},
};

int run_expand(Args& args) {
  if (args.positional().size() != 2) return usage_error(args, "expected IN and OUT");
  const std::string& in = args.positional()[0];
  const std::string& out = args.positional()[1];
  const auto bytes = read_input(in);
  if (!bytes) return kExitFailure;
  std::vector<std::uint8_t> expanded;
  if (orv::ver::is_szdd(*bytes)) {
    auto result = orv::ver::expand_szdd(*bytes);
    if (!result) return fail_file(in, orv::ver::szdd_error_text(result.error()));
    expanded = std::move(*result);
  } else if (args.has("copy")) {
    // Reached only for input that is_szdd rejects: data recognised as SZDD that then fails to
    // expand is an error even with --copy.
    expanded = *bytes;
  } else {
    return fail_file(in, orv::ver::szdd_error_text(orv::ver::SzddError::not_szdd));
  }
  auto file = Output::create(out);
  // The && chain stops at the first failure, so a missing Output is not dereferenced and a failed
  // write is not committed.
  return file && file->write(expanded) && file->commit() ? kExitSuccess : kExitFailure;
}

}  // namespace

const Command commands::expand{
    "expand", "", "IN OUT",
    "expand a file compressed in the SZDD format of the old compress utility (OUT \"-\": standard output)",
    {kExpandOptions}, &run_expand};

}  // namespace pdtool
