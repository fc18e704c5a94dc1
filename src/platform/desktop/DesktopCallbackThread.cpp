/*
 * A single worker drains a list of timed items under one mutex. Post adds an item and wakes the
 * worker, which picks the earliest, sleeps until it is due and runs it with the mutex released, so
 * that work may itself call Post. Stop sets a flag the worker checks on every pass.
 */
#include "platform/desktop/DesktopCallbackThread.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace Zarn {

DesktopCallbackThread::DesktopCallbackThread() : m_Thread([this] { Run(); }) {}

DesktopCallbackThread::~DesktopCallbackThread() { Stop(); }

void DesktopCallbackThread::Post(std::function<void()> work, double delaySeconds) {
  const auto due = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(std::max(0.0, delaySeconds)));
  {
    std::lock_guard lock(m_Mutex);
    if (m_Stopping) return;
    m_Items.push_back({due, m_NextSeq++, std::move(work)});
  }
  m_Wake.notify_one();
}

void DesktopCallbackThread::Stop() {
  {
    std::lock_guard lock(m_Mutex);
    m_Stopping = true;
    m_Items.clear();
  }
  m_Wake.notify_one();
  // Work may call Stop from this very thread, which cannot join itself.
  if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id()) m_Thread.join();
}

void DesktopCallbackThread::Run() {
  std::unique_lock lock(m_Mutex);
  for (;;) {
    if (m_Stopping) return;
    if (m_Items.empty()) {
      m_Wake.wait(lock);
      continue;
    }
    auto next = std::min_element(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // A copy: the list may grow, and move, while this thread waits.
    const auto due = next->due;
    // Waiting never leads straight to running: an earlier item or a stop may have come in
    // meanwhile, so the list is searched afresh.
    if (due > std::chrono::steady_clock::now()) {
      m_Wake.wait_until(lock, due);
      continue;
    }
    std::function<void()> work = std::move(next->work);
    // Erased before unlocking, because a Post during the work can move the list and invalidate
    // `next`.
    m_Items.erase(next);
    lock.unlock();
    try {
      work();
    } catch (const std::exception& e) {
      engine::Log::Errorf("desktop plug-in: a callback failed: {}", e.what());
    }
    lock.lock();
  }
}

}  // namespace Zarn
