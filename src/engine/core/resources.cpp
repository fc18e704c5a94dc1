#include "engine/core/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/field_codec.h"

namespace engine {

namespace fs = std::filesystem;

Resources::Resources(fs::path root) : m_Root(std::move(root)) {
  std::error_code ec;
  m_CanonicalRoot = fs::weakly_canonical(m_Root, ec);
  if (ec) m_CanonicalRoot = fs::absolute(m_Root);
  RegisterLoader<TextAsset>({".json", ".txt", ".bytes"}, [](const fs::path& f, const std::string&) {
    return std::make_shared<TextAsset>(TextAsset{ReadFile(f)});
  });
}

std::string Resources::CheckPath(std::string_view path) {
  if (path.empty()) return "empty resource path";
  if (path.front() == '/' || path.front() == '\\') return "absolute resource path";
  if (path.size() > 1 && path[1] == ':') return "absolute resource path";
  if (path.find('\0') != std::string_view::npos) return "resource path contains a NUL byte";
  // Any ".." component, with either separator.
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return "resource path contains '..'";
    start = end + 1;
  }
  return {};
}

std::optional<fs::path> Resources::Locate(std::string_view path, const std::vector<std::string>& extensions,
                                          std::string* error) const {
  if (std::string why = CheckPath(path); !why.empty()) {
    if (error) *error = why + ": '" + std::string(path) + "'";
    return std::nullopt;
  }
  for (const std::string& ext : extensions) {
    fs::path candidate = m_Root / (std::string(path) + ext);
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) continue;
    // A link inside the root may still point outside it.
    fs::path real = fs::weakly_canonical(candidate, ec);
    if (ec) continue;
    auto rootStr = m_CanonicalRoot.native();
    if (real.native().compare(0, rootStr.size(), rootStr) != 0 ||
        (real.native().size() > rootStr.size() && real.native()[rootStr.size()] != '/')) {
      if (error) *error = "resource path leaves the resource root: '" + std::string(path) + "'";
      return std::nullopt;
    }
    return candidate;
  }
  if (error) *error = "no resource '" + std::string(path) + "'";
  return std::nullopt;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
  auto key = std::make_pair(type, std::string(path));
  if (auto it = m_Cache.find(key); it != m_Cache.end()) {
    if (fileUsed) fileUsed(it->second.file);
    return it->second.resource;
  }
  auto loader = m_Loaders.find(type);
  if (loader == m_Loaders.end()) {
    m_LastError = std::string("no loader for this kind of resource: '") + std::string(path) + "'";
    Log::Error(m_LastError);
    return nullptr;
  }
  std::string why;
  auto file = Locate(path, loader->second.extensions, &why);
  if (!file) {
    m_LastError = why;
    if (why.rfind("no resource", 0) != 0) Log::Error(why);  // refused paths are always reported
    return nullptr;
  }
  try {
    auto res = loader->second.load(*file, std::string(path));
    m_Cache[key] = Cached{res, *file};
    if (fileUsed) fileUsed(*file);
    return res;
  } catch (const std::exception& e) {
    // Loaders that throw LoadError already name the file.
    m_LastError = dynamic_cast<const LoadError*>(&e) ? e.what() : file->string() + ": " + e.what();
    Log::Error(m_LastError);
    return nullptr;
  }
}

Resources::Evicted Resources::Evict(const std::vector<fs::path>& files) {
  Evicted out;
  for (auto it = m_Cache.begin(); it != m_Cache.end();) {
    if (std::find(files.begin(), files.end(), it->second.file) == files.end()) {
      ++it;
      continue;
    }
    out.m_Entries.push_back({it->first.first, it->first.second, std::move(it->second.resource), it->second.file});
    it = m_Cache.erase(it);
  }
  return out;
}

void Resources::Restore(Evicted evicted) {
  for (auto& e : evicted.m_Entries)
    m_Cache.insert_or_assign(std::make_pair(e.type, std::move(e.path)), Cached{std::move(e.resource), std::move(e.file)});
}

std::size_t Resources::ReleaseUnused() {
  // A resource may hold others (an animation clip its sprites), so a pass can
  // leave entries that the next pass finds unused.
  std::size_t released = 0;
  for (std::size_t before = 0; before != m_Cache.size();) {
    before = m_Cache.size();
    released += std::erase_if(m_Cache, [](const auto& entry) { return entry.second.resource.use_count() == 1; });
  }
  return released;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
  std::string why;
  auto file = Locate(path, {".json"}, &why);
  if (!file) {
    m_LastError = why;
    return std::nullopt;
  }
  try {
    return ReadJsonFile(*file);
  } catch (const std::exception& e) {
    m_LastError = file->string() + ": " + e.what();
    Log::Error(m_LastError);
    return std::nullopt;
  }
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto t = Load<TextAsset>(path);
  if (!t) return std::nullopt;
  return t->text;
}

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string SizeText(std::uintmax_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

class ScopedFd {
 public:
  explicit ScopedFd(int fd) : m_Fd(fd) {}
  ~ScopedFd() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return m_Fd; }

 private:
  int m_Fd;
};

}  // namespace

std::optional<std::string> Resources::TryReadFile(const fs::path& file, std::uintmax_t maxBytes, std::string& error) {
  // Looking first keeps the open from ever touching a FIFO or a device (opening
  // some devices has effects); O_NONBLOCK and the check after the open close
  // the gap in which the entry could be swapped.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    error = std::string("cannot open it: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
    return std::nullopt;
  }
  ScopedFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    error = std::string("cannot open it: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (::fstat(fd.get(), &st) != 0) {
    error = std::string("cannot read it: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
    return std::nullopt;
  }
  const auto tooLarge = [&] {
    error = "it is larger than " + SizeText(maxBytes);
    return std::nullopt;
  };
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();

  // The size is only a hint: some regular files (under /proc) report 0 and
  // yield more, and a file may grow while it is read.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::string("cannot read it: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    if (static_cast<std::uintmax_t>(n) > maxBytes - bytes.size()) return tooLarge();
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::string Resources::ReadFile(const fs::path& file) { return ReadFile(file, kMaxFileBytes); }

std::string Resources::ReadFile(const fs::path& file, std::uintmax_t maxBytes) {
  std::string error;
  auto bytes = TryReadFile(file, maxBytes, error);
  // LoadError: the message names the file already.
  if (!bytes) throw LoadError(file.string() + ": " + error);
  return std::move(*bytes);
}

nlohmann::json Resources::ReadJsonFile(const fs::path& file) {
  std::string text = ReadFile(file);
  try {
    return ParseJsonText(text);
  } catch (const JsonTextError& e) {
    throw LoadError(file.string() + ": " + e.what());
  }
}

}  // namespace engine
