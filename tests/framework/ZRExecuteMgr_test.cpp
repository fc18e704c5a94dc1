#include "framework/ZRExecuteMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/ZRSchedule.h"

namespace Zarn {
namespace {

// Installs a fresh scheduler and re-initialises the dispatcher on it, so each
// test starts from empty tables even when all tests share one process.
class ExecuteMgrTest : public ::testing::Test {
 protected:
  static constexpr int kTags = 4;

  void SetUp() override {
    ZRSchedule::SetSP(std::make_unique<ZRSchedule>());
    mgr = ZRExecuteMgr::SP();
    mgr->Init(kTags);
  }
  void TearDown() override { ZRSchedule::SetSP(nullptr); }

  void Frame() { ZRSchedule::SP()->Update(1.0f / 60); }
  void Handle(int tag, std::function<void()> body = {}) {
    mgr->RegisterHandler(tag, ZRExecuteMgr::SExecuteHandler::FromCallable([this, tag, body] {
                           calls.push_back(tag);
                           if (body) body();
                         }));
  }

  ZRExecuteMgr* mgr = nullptr;
  std::vector<int> calls;
};

TEST_F(ExecuteMgrTest, ManyRequestsInOneFrameCoalesceIntoOneCall) {
  Handle(0);
  for (int i = 0; i < 5; ++i) mgr->ExecuteHandler(0);
  EXPECT_TRUE(calls.empty()) << "nothing runs before the scheduler's walk";
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{0}));
  EXPECT_FALSE(mgr->IsPending(0));
  Frame();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ExecuteMgrTest, CancelBeforeTheWalkRunsNothing) {
  Handle(0);
  mgr->ExecuteHandler(0);
  mgr->CancelHandler(0);
  mgr->CancelHandler(0);
  Frame();
  EXPECT_TRUE(calls.empty());
  mgr->ExecuteHandler(0);
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{0}));
}

TEST_F(ExecuteMgrTest, RequestWithoutHandlerIsDroppedEvenIfHandlerComesLater) {
  mgr->ExecuteHandler(1);
  Handle(1);
  Frame();
  EXPECT_TRUE(calls.empty());
}

TEST_F(ExecuteMgrTest, RequestsFromInsideThePass) {
  // Tag 1 asks for tag 3 (higher: same pass), tag 0 (lower: next frame) and
  // itself (pending while it runs: ignored).
  Handle(0);
  Handle(1, [this] {
    mgr->ExecuteHandler(3);
    mgr->ExecuteHandler(0);
    mgr->ExecuteHandler(1);
  });
  Handle(3);
  mgr->ExecuteHandler(1);
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 0}));
  Frame();
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ExecuteMgrTest, CancellingInsideThePassDoesNotSwallowLaterRequests) {
  // Regression: counting the cancel of a tag requested before the pass below
  // zero made every later request look like "nothing to do".
  Handle(0, [this] {
    mgr->CancelHandler(2);
    mgr->CancelHandler(0);
  });
  Handle(2);
  mgr->ExecuteHandler(0);
  mgr->ExecuteHandler(2);
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{0}));
  mgr->ExecuteHandler(0);
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{0, 0}));
}

TEST_F(ExecuteMgrTest, HandlerRemovedWhilePendingIsSkippedAndCleared) {
  Handle(0);
  mgr->ExecuteHandler(0);
  mgr->RemoveHandler(0);
  Frame();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(mgr->IsPending(0));
  Handle(0);
  mgr->ExecuteHandler(0);
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{0}));
}

TEST_F(ExecuteMgrTest, ImmediateCallRunsNowAndClearsThePendingRequest) {
  Handle(2);
  mgr->ExecuteHandler(2);
  mgr->ExecuteImmediateHandler(2);
  EXPECT_EQ(calls, (std::vector<int>{2}));
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST_F(ExecuteMgrTest, RunsAtPriority500InsideTheSchedulerWalk) {
  struct Requester {
    ZRExecuteMgr* mgr;
    void Request(float) { mgr->ExecuteHandler(0); }
  } early{mgr}, late{mgr};
  Handle(0);
  // 400 requests before the pass of this frame; 600 after it.
  ZRSchedule::SP()->AddScheduleEntry(ZRLoopHandler(&early, &Requester::Request), &early, 400, false);
  Frame();
  EXPECT_EQ(calls.size(), 1u);
  ZRSchedule::SP()->RemoveAllSchedule(&early);
  ZRSchedule::SP()->AddScheduleEntry(ZRLoopHandler(&late, &Requester::Request), &late, 600, false);
  Frame();
  EXPECT_EQ(calls.size(), 1u) << "a request after the pass waits for the next frame";
  Frame();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ExecuteMgrTest, TagsOutsideTheTableAreReportedNotTouched) {
  engine::LogCapture log;
  engine::Log::SetConsoleEnabled(false);
  Handle(kTags);
  mgr->ExecuteHandler(-1);
  mgr->CancelHandler(kTags);
  mgr->ExecuteImmediateHandler(kTags + 3);
  engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4u);
  EXPECT_TRUE(log.Contains("outside 0..3"));
  Frame();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace Zarn
