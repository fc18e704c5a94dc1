// A fuzz target with a crash planted on purpose, built only by the fuzz
// preset for fuzz/run.sh's check of its own capture: an input of two bytes
// or more that starts with 'Z' reads past the end of a heap buffer, which the
// address sanitizer reports. The fuzzer finds such an input within a second
// from any seed.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace zarn_fuzz {

void PlantedCrash(std::string_view input) {
  if (input.size() < 2 || input[0] != 'Z') return;
  auto buffer = std::make_unique<char[]>(input.size());
  std::memcpy(buffer.get(), input.data(), input.size());
  volatile char past = buffer[input.size()];  // the planted fault
  (void)past;
}

}  // namespace zarn_fuzz

#if defined(ZARN_FUZZ_PLANTED_MAIN)
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  zarn_fuzz::PlantedCrash(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
#endif
