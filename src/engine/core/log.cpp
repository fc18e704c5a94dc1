#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
};
LogState& State() {
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled && level >= s.consoleLevel)
      std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so that one may log or remove itself.
  for (auto& sink : sinks) sink(level, message);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().consoleEnabled = enabled;
}

LogCapture::LogCapture() {
  m_SinkId = Log::AddSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(m_Mutex);
    m_Lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(m_SinkId); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(m_Mutex);
  return m_Lines;
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(m_Mutex);
  return std::any_of(m_Lines.begin(), m_Lines.end(),
                     [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(m_Mutex);
  return std::any_of(m_Lines.begin(), m_Lines.end(), [&](const Line& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  });
}

std::size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(m_Mutex);
  return static_cast<std::size_t>(
      std::count_if(m_Lines.begin(), m_Lines.end(), [&](const Line& l) { return l.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Lines.clear();
}

}  // namespace engine
