#include "data/ZRSaveData.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "data/ZREncrypt.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Zarn {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Closes on every way out, including an exception from a fault injector that
// stands for a crash.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_Fd(fd) {}
  ~FileDescriptor() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_Fd; }
  // Returns errno of a failed close, 0 on success.
  int Close() {
    int fd = m_Fd;
    m_Fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int m_Fd;
};

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open: " + ErrnoText(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read: " + ErrnoText(errno);
    return std::nullopt;
  }
  return bytes;
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

ZRSaveData& ZRSaveData::SP() {
  static ZRSaveData instance;
  return instance;
}

void ZRSaveData::Init() {
  // The save key is the identifier the platform reports; without a running
  // engine the build's default identifier stands in.
  const engine::Engine* eng = engine::Engine::TryCurrent();
  Init(eng ? engine::Application::identifier() : engine::EngineSettings{}.applicationIdentifier);
}

void ZRSaveData::Init(std::string_view key) { m_bkey.assign(key.begin(), key.end()); }

fs::path ZRSaveData::dataFolder() const {
  if (!m_DataFolder.empty()) return m_DataFolder;
  const engine::Engine* eng = engine::Engine::TryCurrent();
  std::string folder = eng ? engine::Application::persistentDataPath() : std::string();
  // An unset folder means the working folder, never the file-system root.
  return folder.empty() ? fs::path(".") : fs::path(folder);
}

fs::path ZRSaveData::PathOf(std::string_view name) const { return dataFolder() / fs::path(std::string(name)); }

bool ZRSaveData::isExists(std::string_view name) const {
  std::error_code ec;
  return fs::exists(PathOf(name), ec);
}

std::optional<std::string> ZRSaveData::Fault(ZRSaveStep step, const fs::path& file) const {
  if (!m_FaultInjector) return std::nullopt;
  return m_FaultInjector(step, file);
}

bool ZRSaveData::WriteData(std::string_view name, std::string_view data) {
  const fs::path folder = dataFolder();
  const fs::path path = PathOf(name);
  const fs::path temp = fs::path(path).concat(".tmp");
  const std::vector<std::uint8_t> cipher = ZREncrypt::Encrypt(data, m_bkey);

  auto fail = [&](const std::string& why, bool removeTemp) {
    if (removeTemp) ::unlink(temp.c_str());
    engine::Log::Errorf("Failed to write save file '{}': {}; the previous file is left as it was", path.string(), why);
    return false;
  };

  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot create folder '" + folder.string() + "': " + ec.message(), false);
  }

  if (auto why = Fault(ZRSaveStep::WriteTemp, temp)) return fail(*why, true);
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return fail("cannot create '" + temp.string() + "': " + ErrnoText(errno), false);
  std::size_t written = 0;
  while (written < cipher.size()) {
    ssize_t n = ::write(fd.get(), cipher.data() + written, cipher.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write '" + temp.string() + "': " + ErrnoText(errno), true);
    }
    written += static_cast<std::size_t>(n);
  }

  if (auto why = Fault(ZRSaveStep::SyncTemp, temp)) return fail(*why, true);
  if (::fsync(fd.get()) != 0) return fail("cannot sync '" + temp.string() + "': " + ErrnoText(errno), true);
  // Some file systems report a failed delayed write only at close.
  if (int err = fd.Close(); err != 0) return fail("cannot close '" + temp.string() + "': " + ErrnoText(err), true);

  if (auto why = Fault(ZRSaveStep::Rename, path)) return fail(*why, true);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    return fail("cannot replace it with '" + temp.string() + "': " + ErrnoText(errno), true);
  }

  // The new file is in place now; a failed folder sync only weakens the
  // guarantee across a power loss, so it is reported but not a failure.
  std::optional<std::string> syncProblem = Fault(ZRSaveStep::SyncFolder, folder);
  if (!syncProblem) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) syncProblem = ErrnoText(errno);
  }
  if (syncProblem) {
    engine::Log::Warningf("Save file '{}' was written, but its folder could not be synced: {}", path.string(),
                          *syncProblem);
  }
  return true;
}

std::string ZRSaveData::ReadData(std::string_view name) const {
  const fs::path path = PathOf(name);
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  std::string error;
  auto bytes = ReadWholeFile(path, error);
  if (!bytes) {
    engine::Log::Warningf("Save file '{}' {}", path.string(), error);
    return {};
  }
  auto text = ZREncrypt::DecryptToString(*bytes, m_bkey);
  if (!text) {
    engine::Log::Warningf("Save file '{}' does not decipher with this application's key", path.string());
    return {};
  }
  return std::move(*text);
}

fs::path ZRSaveData::SetAside(const fs::path& file) const {
  const std::string base = file.string() + ".corrupt-" + UtcStamp();
  std::error_code ec;
  fs::path target = base;
  for (int i = 2; fs::exists(target, ec); ++i) target = base + "-" + std::to_string(i);
  if (::rename(file.c_str(), target.c_str()) != 0) {
    // The file stays where it is. A rename within the folder fails only when
    // the folder refuses changes, and then the next write fails too, so the
    // old data is not overwritten either way.
    engine::Log::Errorf("Cannot set aside unreadable save file '{}' as '{}': {}", file.string(), target.string(),
                        ErrnoText(errno));
    return {};
  }
  return target;
}

ZRLoadResult ZRSaveData::Load(std::string_view name, const Acceptor& accept) {
  ZRLoadResult result;
  const fs::path path = PathOf(name);
  std::error_code ec;
  if (!fs::exists(path, ec)) return result;

  std::string problem;
  if (auto bytes = ReadWholeFile(path, problem)) {
    if (auto text = ZREncrypt::DecryptToString(*bytes, m_bkey)) {
      bool ok = true;
      if (accept) {
        try {
          ok = accept(*text, problem);
        } catch (const std::exception& e) {
          ok = false;
          problem = e.what();
        }
        if (!ok && problem.empty()) problem = "the content is not a valid record";
      }
      if (ok) {
        result.status = ZRLoadStatus::Loaded;
        result.text = std::move(*text);
        return result;
      }
    } else {
      problem = "it does not decipher with this application's key (bad length word)";
    }
  }

  result.status = ZRLoadStatus::Corrupt;
  result.problem = problem;
  result.keptAs = SetAside(path);
  if (!result.keptAs.empty()) {
    engine::Log::Warningf("Save file '{}' is unreadable ({}); kept as '{}', starting from a fresh record",
                          path.string(), problem, result.keptAs.string());
  }
  return result;
}

}  // namespace Zarn
