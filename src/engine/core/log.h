#pragma once
// The engine's log. Lines go to standard error and to any sinks that are
// attached; tests attach a LogCapture and read what was written.

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view message);
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  template <class... A>
  static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Lines below this level are not written to standard error (sinks get all).
  static void SetConsoleLevel(LogLevel level);
  static void SetConsoleEnabled(bool enabled);
};

// Collects every line written while it lives.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  std::size_t Count(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex m_Mutex;
  std::vector<Line> m_Lines;
  int m_SinkId;
};

}  // namespace engine
