// The game record's absence: reported once, with the file's name.

#include <gtest/gtest.h>

#include "data/EXConfig.h"
#include "support/test_host.h"

using engine::LogLevel;

namespace {

// Regression: a missing record was replaced by the defaults without a word.
TEST(EXConfigMissing, OneWarningNamesTheFileAndTheRecordIsFoundOnceItExists) {
  testing_support::TestHost host;
  for (int read = 0; read < 3; ++read) EXPECT_EQ(EXConfig::SP(), nullptr);
  EXPECT_EQ(host.log().Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "EXConfig.json"));
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);

  host.WriteAsset("EXConfig.json", R"({"m_OpenLevelNum": 5})");
  ASSERT_NE(EXConfig::SP(), nullptr);
  EXPECT_EQ(EXConfig::SP()->OpenLevelNum(), 5);
  EXPECT_EQ(host.log().Count(LogLevel::Warning), 1u);
}

}  // namespace
