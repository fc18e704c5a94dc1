#pragma once
// The command dispatcher: small integer tags mapped to parameterless handlers.
// A requested tag runs at most once per frame, inside the scheduler's walk at
// priority 500, so many requests in one frame (saving the player record, say)
// coalesce into one call.

#include <cstdint>
#include <vector>

#include "engine/core/delegate.h"
#include "framework/ZRSingleton.h"

namespace Zarn {

class ZRExecuteMgr : public ZRSingleton<ZRExecuteMgr> {
 public:
  using SExecuteHandler = engine::Delegate<void()>;

  // Sizes the tables and registers the per-frame pass with ZRSchedule::SP().
  void Init(std::int32_t total);
  void RegisterHandler(std::int32_t tag, SExecuteHandler handler);
  void RemoveHandler(std::int32_t tag);
  // Marks the tag pending; ignored for a pending tag or one without a handler.
  void ExecuteHandler(std::int32_t tag);
  void ExecuteImmediateHandler(std::int32_t tag);
  void CancelHandler(std::int32_t tag);
  // Runs every pending tag now instead of in the next pass. The director
  // calls it when the application goes to the background or quits, because
  // a phone may kill a paused game before another frame runs.
  void Flush() { update(0); }

  bool IsPending(std::int32_t tag) const { return valid(tag) && m_tagList[static_cast<std::size_t>(tag)]; }
  std::int32_t total() const { return m_total; }

 private:
  friend class ZRSingleton<ZRExecuteMgr>;
  ZRExecuteMgr() = default;

  void update(float dlt);
  bool valid(std::int32_t tag) const { return tag >= 0 && tag < m_total; }
  bool checkTag(std::int32_t tag, const char* operation) const;
  void clearPending(std::size_t index);

  std::vector<SExecuteHandler> m_exeList;
  std::vector<bool> m_tagList;
  // Number of tags pending right now: every set flag is counted once and
  // uncounted by whatever clears it, so cancelling during a pass can never
  // drive it below zero and hide later requests.
  std::int32_t m_isDirty = 0;
  std::int32_t m_index = 0;
  std::int32_t m_total = 0;
};

}  // namespace Zarn
