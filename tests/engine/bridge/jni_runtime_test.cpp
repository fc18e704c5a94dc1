// What only the Java runtime has: the project's Java native dialogs, which
// answer through the bridge's message path, and the runtime started once
// per process.

#include <gtest/gtest.h>

#include "engine/bridge/jni_backend.h"

#ifdef ZARN_HAVE_JNI

#include <optional>
#include <thread>

#include "support/test_host.h"
#include "engine/core/type_registry.h"
#include "ui/UiEffectsRegistration.h"
#include "ui/ZRDialogManager.h"

using namespace engine::java;
using testing_support::TestHost;

namespace {

struct JavaRuntime : ::testing::Test {
  void SetUp() override {
    InstallBackend(StartJavaRuntime({.classPath = {BuiltJavaClassPath(), ZARN_TEST_JAR}}));
  }
  void TearDown() override { InstallBackend(nullptr); }
  TestHost host;
};

// How each dialog ended, in order.
struct Ends {
  std::vector<std::pair<int, bool>> list;
  void One(bool yes) { list.emplace_back(1, yes); }
  void Two(bool yes) { list.emplace_back(2, yes); }
  void Three(bool yes) { list.emplace_back(3, yes); }
};

TEST_F(JavaRuntime, NativeDialogsEndThroughTheMessagePathOnTheMainThread) {
  Ends record;
  auto& ends = record.list;
  Zarn::RegisterUiEffectsTypes(engine::TypeRegistry::Global());
  InstallMessageDelivery(host.engine());
  auto* manager = Zarn::ZRDialogManager::SP();
  ASSERT_NE(manager, nullptr);
  auto ok = manager->ShowDialogOK("Rate", "Like it?", "OK", "Cancel", {&record, &Ends::One});
  auto close = manager->ShowDialogClose("Video", "No video now", "Close", {&record, &Ends::Two});
  auto plain = manager->ShowDialog("Wait", "Loading", {&record, &Ends::Three});
  ASSERT_GT(ok->ID, 0);
  EXPECT_NE(ok->ID, close->ID);
  EXPECT_NE(close->ID, plain->ID);
  JavaClass dialogs(Zarn::ZRDialogManager::kJavaClass);
  EXPECT_EQ(dialogs.CallStatic<std::int32_t>("OpenCount"), 3);
  EXPECT_EQ(dialogs.CallStatic<std::string>("Title", close->ID), "Video");

  // The Java side ends two dialogs from a thread of its own; the handles run
  // on the main thread in a later frame.
  std::thread java([&] {
    dialogs.CallStatic("Submit", ok->ID);
    dialogs.CallStatic("Cancel", close->ID);
  });
  java.join();
  EXPECT_TRUE(ends.empty());
  host.Step();
  EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));

  // A dialog the game dismisses ends at once and sends nothing later.
  manager->DissmissDialog(plain->ID);
  EXPECT_EQ(ends.back(), (std::pair<int, bool>{3, false}));
  dialogs.CallStatic("Submit", plain->ID);
  dialogs.CallStatic("Submit", ok->ID);
  host.Step();
  EXPECT_EQ(ends.size(), 3u);
  EXPECT_EQ(dialogs.CallStatic<std::int32_t>("OpenCount"), 0);
}

TEST_F(JavaRuntime, StartsOncePerProcessAndNativeThreadsCallIn) {
  auto again = StartJavaRuntime({.classPath = {"/nowhere.jar"}});
  EXPECT_EQ(again.get(), &CurrentBackend()) << "a second start returns the running runtime";
  std::vector<std::int32_t> sums(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < 50; ++k) sums[i] += JavaClass("com.zarn.test.BridgeProbe").CallStatic<std::int32_t>("Add", i, 1);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(sums, (std::vector<std::int32_t>{50, 100, 150, 200}));
}

}  // namespace

#endif
