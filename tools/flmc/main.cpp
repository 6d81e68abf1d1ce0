// flmc: compiles a film script into an FLM film.
//
//   flmc SCRIPT.txt -o FILM.FLM
//
// Errors go to stderr as "SCRIPT:LINE: what is wrong", with exit status 1 and no film written;
// a wrong command line exits with 2.
#include <base/output_file.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "compiler.h"

int main(int argc, char** argv) {
  const char* script = nullptr;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else if (!script && argv[i][0] != '-') {
      script = argv[i];
    } else {
      script = nullptr;
      break;
    }
  }
  if (!script || !output) {
    std::fprintf(stderr, "usage: flmc SCRIPT.txt -o FILM.FLM\n");
    return 2;
  }
  std::error_code error;
  std::ifstream in(script, std::ios::binary);
  if (!std::filesystem::is_regular_file(script, error) || !in) {
    std::fprintf(stderr, "flmc: cannot read %s\n", script);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto film = orv::flmc::compile_script(text, script);
  if (!film) {
    std::fprintf(stderr, "%s\n", film.error().c_str());
    return 1;
  }
  auto out = orv::base::OutputFile::create(output);
  if (!out || !out->write(*film) || !out->commit()) {
    std::fprintf(stderr, "flmc: %s\n", out ? out->error().c_str() : out.error().c_str());
    return 1;
  }
  return 0;
}
