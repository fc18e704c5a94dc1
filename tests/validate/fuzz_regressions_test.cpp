// Every input under fuzz/regressions/<target>/ (inputs that once crashed a
// loader, or hostile shapes kept on purpose) goes through the same entry
// point as its fuzzer; a crash or sanitizer report fails the suite.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "entries.h"

namespace {

namespace fs = std::filesystem;

class FuzzRegressions : public ::testing::TestWithParam<zarn_fuzz::Target> {};

TEST_P(FuzzRegressions, EveryStoredInputIsHandled) {
  const zarn_fuzz::Target& target = GetParam();
  fs::path dir = fs::path(ZARN_SOURCE_DIR) / "fuzz" / "regressions" / target.name;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) GTEST_SKIP() << "no regression inputs for " << target.name;
  zarn_fuzz::ReplayStored(dir, target.run);
}

INSTANTIATE_TEST_SUITE_P(EachLoader, FuzzRegressions, ::testing::ValuesIn(zarn_fuzz::Targets().begin(),
                                                                          zarn_fuzz::Targets().end()),
                         [](const auto& target) { return std::string(target.param.name); });

}  // namespace
