// Replays stored fuzz inputs outside the test suite, for fuzz/run.sh's check
// of its own capture: every file of ROOT/<target>/ goes through that
// target's entry point, as the suite's FuzzRegressions case does with
// fuzz/regressions/. A crash or a sanitizer report ends the process with a
// failure; otherwise the exit status is 0.
//   fuzz_rerun ROOT
// It also knows the planted target ("planted"), which only this check uses.

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "entries.h"

namespace zarn_fuzz {
void PlantedCrash(std::string_view input);
}

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_rerun ROOT\n");
    return 2;
  }
  const fs::path root = argv[1];
  int n = zarn_fuzz::ReplayStored(root / "planted", zarn_fuzz::PlantedCrash);
  for (const zarn_fuzz::Target& t : zarn_fuzz::Targets()) n += zarn_fuzz::ReplayStored(root / t.name, t.run);
  std::fprintf(stderr, "fuzz_rerun: %d inputs handled\n", n);
  return 0;
}
