#pragma once
// Named files in the persistent data folder, enciphered with ZREncrypt under
// one key set at start-up. A file is the ciphertext of the text and nothing
// else (no header), so saves of earlier builds stay readable.
//
// Writes are atomic: the ciphertext goes to a temporary file in the same
// folder, is synced, and is renamed over the old file, so a crash or a full
// disk never leaves a truncated save. A save that exists but cannot be read
// is set aside under a telling name instead of being overwritten (Load).
//
// Only a regular file (or a link to one) of at most kMaxFileBytes is read;
// anything else at a save's path (a directory, a FIFO, a device, a link to
// nowhere) counts as unreadable and is set aside like a damaged file, so a
// planted entry can neither block the game nor make it read without end.
// The temporary file is always created afresh and never through a link.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Zarn {

// The file-system steps of one write, in order, and the renaming of an
// unreadable file out of the way; tests inject faults at them.
enum class ZRSaveStep { WriteTemp, SyncTemp, Rename, SyncFolder, SetAside };

enum class ZRLoadStatus {
  Missing,  // no file: a first start
  Loaded,   // deciphered and accepted by the caller
  Corrupt,  // present but unreadable; it was set aside (see keptAs)
};

struct ZRLoadResult {
  ZRLoadStatus status = ZRLoadStatus::Missing;
  std::string text;              // the deciphered text when Loaded
  std::filesystem::path keptAs;  // where a corrupt file now lies (empty if it could not be moved)
  std::string problem;           // why the file counted as corrupt
};

class ZRSaveData {
 public:
  // Returns an error text to make the step fail as the system call would
  // (e.g. "No space left on device"); may also throw to stand for a crash at
  // that point, which leaves whatever is on disk as it is.
  using FaultInjector = std::function<std::optional<std::string>(ZRSaveStep step, const std::filesystem::path& file)>;
  // Judges a deciphered text: true when it is a usable record. Returning
  // false or throwing marks the file corrupt. `problem` may be filled.
  using Acceptor = std::function<bool(const std::string& text, std::string& problem)>;

  // Largest save file read or written: far above any real record (a few
  // kilobytes), low enough that a planted huge file cannot exhaust memory.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

  static ZRSaveData& SP();

  // Sets the key to the application identifier.
  void Init();
  void Init(std::string_view key);

  // Whether anything is at the file's path: a link to nowhere counts, so
  // that it is set aside rather than silently replaced.
  bool isExists(std::string_view name) const;
  // Writes `data` enciphered. On failure (logged with the path and the
  // reason) the previous file is untouched and false is returned; the next
  // call simply tries again. An unreadable file that Load could not set
  // aside is never overwritten: each write tries to set it aside first.
  bool WriteData(std::string_view name, std::string_view data);
  // The deciphered content; the empty text when the file does not exist,
  // cannot be read (logged), or does not decipher (logged).
  std::string ReadData(std::string_view name) const;

  // Reads `name` for a caller that needs to know whether a present file was
  // usable. A file that does not decipher, or whose text `accept` refuses,
  // is renamed to "<name>.corrupt-<UTC time>" beside the new one and a
  // warning is logged; the caller then starts from a fresh record, and its
  // next write cannot overwrite the old data.
  ZRLoadResult Load(std::string_view name, const Acceptor& accept = {});

  // The folder files live in; empty (the default) means the platform's
  // persistent data folder at the time of each call.
  void SetDataFolder(std::filesystem::path folder) { m_DataFolder = std::move(folder); }
  std::filesystem::path dataFolder() const;
  std::filesystem::path PathOf(std::string_view name) const;

  void SetFaultInjector(FaultInjector injector) { m_FaultInjector = std::move(injector); }

 private:
  std::optional<std::string> Fault(ZRSaveStep step, const std::filesystem::path& file) const;
  std::filesystem::path SetAside(const std::filesystem::path& file) const;

  std::vector<std::uint8_t> m_bkey;
  // Paths of unreadable files that are still in place (their set-aside failed).
  std::set<std::filesystem::path> m_NotSetAside;
  std::filesystem::path m_DataFolder;
  FaultInjector m_FaultInjector;
};

}  // namespace Zarn
