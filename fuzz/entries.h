#pragma once
// The loaders' entry points for fuzzing: each takes one input as bytes and
// runs it through the code that reads that kind of file. An input may be
// refused (that is what the code is for); any crash, sanitizer report or
// broken round trip is a fault. The fuzzers and the suite's replay of
// fuzz/regressions/ call the same functions.

#include <filesystem>
#include <span>
#include <string_view>

namespace zarn_fuzz {

using Entry = void (*)(std::string_view input);

struct Target {
  const char* name;  // also the folder of its regression inputs
  Entry run;
};

std::span<const Target> Targets();
Entry Find(std::string_view name);

// Feeds every regular file of `dir` to `run`, naming each on standard error
// first (a crash then tells which input it was); returns how many. A folder
// that does not exist holds none. The suite's replay of fuzz/regressions/
// and fuzz_rerun both go through here.
int ReplayStored(const std::filesystem::path& dir, Entry run);

}  // namespace zarn_fuzz
