#include "engine/host/png_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

// An SDL stream that collects what is written into a byte vector.
struct MemorySink {
  std::vector<unsigned char> bytes;
  std::size_t pos = 0;

  static MemorySink& Of(SDL_RWops* rw) { return *static_cast<MemorySink*>(rw->hidden.unknown.data1); }
  static Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Of(rw).bytes.size()); }
  static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemorySink& m = Of(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.pos) : Size(rw);
    if (offset < -base) return SDL_SetError("seek before the start");
    m.pos = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(m.pos);
  }
  static std::size_t Read(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }
  static std::size_t Write(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
    MemorySink& m = Of(rw);
    if (size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    std::size_t n = size * count;
    if (m.bytes.size() < m.pos + n) m.bytes.resize(m.pos + n);
    std::memcpy(m.bytes.data() + m.pos, data, n);
    m.pos += n;
    return count;
  }
  static int Close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  }
};

bool Encode(SDL_Surface* surface, std::vector<unsigned char>& out, std::string& error) {
  MemorySink sink;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    error = std::string("cannot encode the picture: ") + SDL_GetError();
    return false;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  rw->size = &MemorySink::Size;
  rw->seek = &MemorySink::Seek;
  rw->read = &MemorySink::Read;
  rw->write = &MemorySink::Write;
  rw->close = &MemorySink::Close;
  int rc = IMG_SavePNG_RW(surface, rw, 0);
  SDL_FreeRW(rw);
  if (rc != 0 || sink.bytes.empty()) {
    error = std::string("cannot encode the picture: ") + IMG_GetError();
    return false;
  }
  out = std::move(sink.bytes);
  return true;
}

std::string Problem(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// Writes all of `bytes` to `fd`; false with the problem.
bool WriteAll(int fd, const std::vector<unsigned char>& bytes, std::string& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Problem("cannot write", n < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteInPlace(const fs::path& target, const std::vector<unsigned char>& bytes, std::string& error) {
  // Non-blocking for the open only: a FIFO without a reader fails at once.
  int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = Problem("cannot open", errno);
    return false;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  bool ok = WriteAll(fd, bytes, error);
  if (::close(fd) != 0 && ok) {
    error = Problem("cannot write", errno);
    ok = false;
  }
  return ok;
}

bool WriteReplacing(const fs::path& target, const std::vector<unsigned char>& bytes, std::string& error) {
  fs::path dir = target.parent_path();
  int fd = -1;
  fs::path temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = Problem(("cannot create a file in " + (dir.empty() ? std::string(".") : dir.string())).c_str(), errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes, error);
  if (ok && ::fsync(fd) != 0) {
    error = Problem("cannot write", errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = Problem("cannot write", errno);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    error = Problem("cannot replace the file", errno);
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
  if (!surface) {
    error = "nothing is rendered";
    return false;
  }
  if (path.empty()) {
    error = "no file named";
    return false;
  }
  std::vector<unsigned char> bytes;
  if (!Encode(surface, bytes, error)) return false;

  fs::path target = path;
  std::error_code ec;
  fs::file_status st = fs::status(target, ec);  // through links
  if (st.type() == fs::file_type::directory) {
    error = "is a folder";
    return false;
  }
  if (st.type() != fs::file_type::not_found && st.type() != fs::file_type::regular && !ec)
    return WriteInPlace(target, bytes, error);
  // A link to a regular file: the file it names is replaced, the link kept.
  if (st.type() == fs::file_type::regular && fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path real = fs::canonical(target, ec);
    if (!ec) target = real;
  }
  return WriteReplacing(target, bytes, error);
}

}  // namespace engine
