#include "framework/ZRExecuteMgr.h"

#include "engine/core/log.h"
#include "framework/ZRSchedule.h"

namespace Zarn {

void ZRExecuteMgr::Init(std::int32_t total) {
  if (total < 0) total = 0;
  m_total = total;
  m_exeList.assign(static_cast<std::size_t>(total), SExecuteHandler());
  m_tagList.assign(static_cast<std::size_t>(total), false);
  m_isDirty = 0;
  ZRSchedule* schedule = ZRSchedule::SP();
  if (!schedule) {
    engine::Log::Error("ZRExecuteMgr.Init: no scheduler is running; requested handlers will never run");
    return;
  }
  schedule->AddScheduleEntry(ZRLoopHandler(this, &ZRExecuteMgr::update), this, ZRSchedule::DEFAULT_SCHEDULE_PRIORITY,
                             false);
}

bool ZRExecuteMgr::checkTag(std::int32_t tag, const char* operation) const {
  if (valid(tag)) return true;
  engine::Log::Errorf("ZRExecuteMgr.{}: tag {} is outside 0..{} (call Init with the number of tags first)", operation,
                      tag, m_total - 1);
  return false;
}

void ZRExecuteMgr::RegisterHandler(std::int32_t tag, SExecuteHandler handler) {
  if (!checkTag(tag, "RegisterHandler")) return;
  m_exeList[static_cast<std::size_t>(tag)] = std::move(handler);
}

void ZRExecuteMgr::RemoveHandler(std::int32_t tag) {
  if (!checkTag(tag, "RemoveHandler")) return;
  m_exeList[static_cast<std::size_t>(tag)].Reset();
}

void ZRExecuteMgr::ExecuteHandler(std::int32_t tag) {
  if (!checkTag(tag, "ExecuteHandler")) return;
  const auto i = static_cast<std::size_t>(tag);
  if (m_tagList[i] || !m_exeList[i]) return;
  m_tagList[i] = true;
  ++m_isDirty;
}

void ZRExecuteMgr::ExecuteImmediateHandler(std::int32_t tag) {
  if (!checkTag(tag, "ExecuteImmediateHandler")) return;
  const auto i = static_cast<std::size_t>(tag);
  // A copy, so that a handler replacing or removing itself stays alive
  // until it returns.
  SExecuteHandler handler = m_exeList[i];
  if (handler) {
    handler();
  } else {
    engine::Log::Errorf("ZRExecuteMgr.ExecuteImmediateHandler: tag {} has no handler", tag);
  }
  clearPending(i);
}

void ZRExecuteMgr::CancelHandler(std::int32_t tag) {
  if (!checkTag(tag, "CancelHandler")) return;
  clearPending(static_cast<std::size_t>(tag));
}

void ZRExecuteMgr::clearPending(std::size_t index) {
  if (!m_tagList[index]) return;
  m_tagList[index] = false;
  --m_isDirty;
}

void ZRExecuteMgr::update(float /*dlt*/) {
  if (m_isDirty <= 0) return;
  // A handler that requests a higher tag gets it run later in this pass, a
  // lower one next frame; its own tag stays pending while it runs, so a
  // request for it from inside is ignored and cleared right after.
  for (m_index = 0; m_index < m_total; ++m_index) {
    const auto i = static_cast<std::size_t>(m_index);
    if (!m_tagList[i]) continue;
    SExecuteHandler handler = m_exeList[i];
    if (handler) handler();
    clearPending(i);
  }
}

}  // namespace Zarn
