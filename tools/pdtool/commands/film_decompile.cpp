// pdtool film decompile: an FLM film back as a film script for flmc, with its pictures, songs and
// samples written beside the script.
#include <decompiler.h>

#include <filesystem>
#include <string>

#include "commands.h"
#include "io.h"

namespace pdtool {

namespace {

constexpr Option kDecompileOptions[] = {
    {"output", "SCRIPT",
     "the script to write (default \"-\": standard output); the pictures, songs and samples go beside it, named "
     "after it (beside the film, named after the film, for standard output)",
     'o'},
};

int run_decompile(Args& args) {
  if (!args.ok()) return usage_error(args, args.error());
  if (args.positional().size() != 1) return usage_error(args, "give one film");
  const std::string& film_path = args.positional()[0];
  const std::string output = args.value("output").value_or("-");
  const auto film = read_input(film_path);
  if (!film) return kExitFailure;
  const std::filesystem::path film_file(film_path);
  // The base for naming the companion files: dir/a.flm printed to standard output gives dir/a,
  // while an --output of x/b.txt is handed over as it is, extension included.
  const std::filesystem::path names =
      output == "-" ? film_file.parent_path() / film_file.stem() : std::filesystem::path(output);
  const auto script = orv::flmc::decompile_film(*film, names);
  if (!script) return fail_file(film_path, script.error());
  auto out = Output::create(output);
  if (!out) return kExitFailure;
  // Only a view of the script's characters as bytes, so script must outlive the write.
  const auto* text = reinterpret_cast<const std::uint8_t*>(script->data());
  if (!out->write(orv::base::Bytes(text, script->size())) || !out->commit()) return kExitFailure;
  return kExitSuccess;
}

}  // namespace

const Command commands::film_decompile{"film",
                                       "decompile",
                                       "FILM",
                                       "print an FLM film as a film script that flmc compiles back to the same bytes",
                                       {kDecompileOptions},
                                       &run_decompile};

}  // namespace pdtool
