// One libFuzzer executable per entry point (ZARN_FUZZ_TARGET names it).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zarn_fuzz::Entry entry = zarn_fuzz::Find(ZARN_FUZZ_TARGET);
  entry(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
