#pragma once
// The loaders' entry points for fuzzing: each takes one input as bytes and
// runs it through the code that reads that kind of file. An input may be
// refused (that is what the code is for); any crash, sanitizer report or
// broken round trip is a fault. The fuzzers and the suite's replay of
// fuzz/regressions/ call the same functions.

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

}  // namespace zarn_fuzz
