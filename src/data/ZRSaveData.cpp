#include "data/ZRSaveData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "data/ZREncrypt.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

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
  auto text = engine::Resources::TryReadFile(path, ZRSaveData::kMaxFileBytes, error);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

// Anything at all at `path`, without following a final link.
bool EntryExists(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  // An entry that cannot even be looked at (no permission) is treated as
  // present, so that nothing is written over it unseen.
  return errno != ENOENT && errno != ENOTDIR;
}

// Opens a new, empty temporary file for writing: `temp` when a stale entry
// there can be removed, otherwise a fresh unique name beside it. O_EXCL and
// O_NOFOLLOW make sure no link and no existing file is ever written through.
int CreateTemp(const fs::path& temp, fs::path& used, std::string& error) {
  used = temp;
  if (::unlink(temp.c_str()) == 0 || errno == ENOENT) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      error = "cannot create '" + temp.string() + "': " + ErrnoText(errno);
      return -1;
    }
  }
  // Something that cannot be removed (a directory) holds the usual name, or
  // another entry appeared there just now.
  const std::string why = ErrnoText(errno);
  std::string pattern = temp.string() + "-XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // O_EXCL, mode 0600
  if (fd < 0) {
    error = "cannot create a temporary file beside '" + temp.string() + "': " + ErrnoText(errno);
    return -1;
  }
  used = pattern;
  engine::Log::Warningf("The stale entry '{}' cannot be removed ({}); writing through '{}' instead", temp.string(), why,
                        used.string());
  return fd;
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

bool ZRSaveData::isExists(std::string_view name) const { return EntryExists(PathOf(name)); }

std::optional<std::string> ZRSaveData::Fault(ZRSaveStep step, const fs::path& file) const {
  if (!m_FaultInjector) return std::nullopt;
  return m_FaultInjector(step, file);
}

bool ZRSaveData::WriteData(std::string_view name, std::string_view data) {
  const fs::path folder = dataFolder();
  const fs::path path = PathOf(name);
  const fs::path temp = fs::path(path).concat(".tmp");
  fs::path used = temp;  // the temporary file actually written

  auto fail = [&](const std::string& why, bool removeTemp) {
    if (removeTemp) ::unlink(used.c_str());
    engine::Log::Errorf("Failed to write save file '{}': {}; the previous file is left as it was", path.string(), why);
    return false;
  };

  if (m_NotSetAside.contains(path)) {
    // Writing now would replace an unreadable file that was never kept.
    if (EntryExists(path) && SetAside(path).empty())
      return fail("the unreadable file there could not be set aside, so it is not replaced", false);
    m_NotSetAside.erase(path);
  }

  const std::vector<std::uint8_t> cipher = ZREncrypt::Encrypt(data, m_bkey);
  if (cipher.size() > kMaxFileBytes) {
    // The game could not read it back.
    return fail("the record takes " + std::to_string(cipher.size()) + " bytes, more than the " +
                    std::to_string(kMaxFileBytes >> 20) + " MiB a save file may hold",
                false);
  }

  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot create folder '" + folder.string() + "': " + ec.message(), false);
  }

  if (auto why = Fault(ZRSaveStep::WriteTemp, temp)) return fail(*why, false);
  std::string createError;
  FileDescriptor fd(CreateTemp(temp, used, createError));
  if (fd.get() < 0) return fail(createError, false);
  std::size_t written = 0;
  while (written < cipher.size()) {
    // A file-size limit makes this fail with EFBIG (the game ignores SIGXFSZ).
    ssize_t n = ::write(fd.get(), cipher.data() + written, cipher.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write '" + used.string() + "': " + ErrnoText(errno), true);
    }
    written += static_cast<std::size_t>(n);
  }

  if (auto why = Fault(ZRSaveStep::SyncTemp, used)) return fail(*why, true);
  if (::fsync(fd.get()) != 0) return fail("cannot sync '" + used.string() + "': " + ErrnoText(errno), true);
  // Some file systems report a failed delayed write only at close.
  if (int err = fd.Close(); err != 0) return fail("cannot close '" + used.string() + "': " + ErrnoText(err), true);

  if (auto why = Fault(ZRSaveStep::Rename, path)) return fail(*why, true);
  // rename replaces a link at `path` itself, never the file it points to.
  if (::rename(used.c_str(), path.c_str()) != 0) {
    return fail("cannot replace it with '" + used.string() + "': " + ErrnoText(errno), true);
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
  if (!EntryExists(path)) return {};
  std::string error;
  auto bytes = ReadWholeFile(path, error);
  if (!bytes) {
    engine::Log::Warningf("Save file '{}' cannot be read: {}", path.string(), error);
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
  fs::path target = base;
  for (int i = 2; EntryExists(target); ++i) target = base + "-" + std::to_string(i);
  // rename moves the entry itself, whatever it is (a file, a link, a
  // directory, a FIFO), and never opens or follows it.
  std::optional<std::string> why = Fault(ZRSaveStep::SetAside, file);
  if (!why && ::rename(file.c_str(), target.c_str()) != 0) why = ErrnoText(errno);
  if (why) {
    // The entry stays where it is, and WriteData will not replace it until
    // it has been set aside.
    engine::Log::Errorf("Cannot set aside unreadable save file '{}' as '{}': {}", file.string(), target.string(), *why);
    return {};
  }
  return target;
}

ZRLoadResult ZRSaveData::Load(std::string_view name, const Acceptor& accept) {
  ZRLoadResult result;
  const fs::path path = PathOf(name);
  if (!EntryExists(path)) return result;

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
        m_NotSetAside.erase(path);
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
    m_NotSetAside.erase(path);
    engine::Log::Warningf("Save file '{}' is unreadable ({}); kept as '{}', starting from a fresh record",
                          path.string(), problem, result.keptAs.string());
  } else {
    m_NotSetAside.insert(path);
    engine::Log::Warningf(
        "Save file '{}' is unreadable ({}); starting from a fresh record, which is not saved "
        "while that file is in the way",
        path.string(), problem);
  }
  return result;
}

}  // namespace Zarn
