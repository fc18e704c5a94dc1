#pragma once
// Resources by path below the resource root (assets/). A path such as
// "Configs/LevelCfg" names a file without its extension; the loader of the
// kind asked for picks the extension. Absolute paths, paths with "..", and
// paths that would leave the root (through links too) are refused.
//
// Load<T>() returns nullptr when the resource does not exist. A resource
// that exists but cannot be read is reported on the log with its file and
// the problem, and also reads as nullptr. Loaded resources are cached.

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Plain text; extensions .json, .txt, .bytes.
struct TextAsset {
  std::string text;
};

class Resources {
 public:
  using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file, const std::string& path)>;

  explicit Resources(std::filesystem::path root);

  const std::filesystem::path& root() const { return m_Root; }

  // Empty string when `path` is acceptable; otherwise why it is refused.
  static std::string CheckPath(std::string_view path);
  // The file for `path` with one of the extensions, if it exists and is safe.
  std::optional<std::filesystem::path> Locate(std::string_view path, const std::vector<std::string>& extensions,
                                              std::string* error = nullptr) const;

  // Registers how T is loaded: the extensions tried in order and a loader
  // that throws (any std::exception) with the problem when a file is bad.
  template <class T>
  void RegisterLoader(std::vector<std::string> extensions,
                      std::function<std::shared_ptr<T>(const std::filesystem::path&, const std::string&)> load) {
    m_Loaders[std::type_index(typeid(T))] =
        LoaderEntry{std::move(extensions), [load = std::move(load)](const std::filesystem::path& f, const std::string& p) {
                      return std::static_pointer_cast<void>(load(f, p));
                    }};
  }
  template <class T>
  bool HasLoader() const {
    return m_Loaders.contains(std::type_index(typeid(T)));
  }

  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
  }

  // A JSON record read into T with from_json; cached like other resources.
  template <class T>
  std::shared_ptr<T> LoadRecord(std::string_view path) {
    auto key = std::type_index(typeid(T));
    if (!m_Loaders.contains(key)) {
      RegisterLoader<T>({".json"}, [](const std::filesystem::path& f, const std::string&) {
        auto t = std::make_shared<T>();
        ReadJsonFile(f).get_to(*t);
        return t;
      });
    }
    return Load<T>(path);
  }

  // Parsed JSON of a resource (.json), uncached; nullopt when missing or bad.
  std::optional<nlohmann::json> LoadJson(std::string_view path);
  std::optional<std::string> LoadText(std::string_view path);

  void ClearCache() { m_Cache.clear(); }

  // Resources taken out of the cache by Evict, for Restore to put back.
  class Evicted {
    friend class Resources;
    struct Entry {
      std::type_index type;
      std::string path;
      std::shared_ptr<void> resource;
      std::filesystem::path file;
    };
    std::vector<Entry> m_Entries;
  };
  // Takes every cached resource read from one of `files` (as Locate names
  // them: the root joined with the path and its extension) out of the cache,
  // so that the next load reads the file again. Holders of the old ones keep
  // them.
  Evicted Evict(const std::vector<std::filesystem::path>& files);
  // Puts evicted resources back, over whatever was loaded for them since.
  void Restore(Evicted evicted);
  // Told the file behind every load that finds its resource, from the disk or
  // from the cache (the scene watcher follows which files a scene uses).
  std::function<void(const std::filesystem::path& file)> fileUsed;
  // Forgets the cached resources that nothing outside the cache holds any
  // more (a later Load reads them again); returns how many went. The engine
  // calls it once the objects of a replaced scene are gone, so that pictures
  // and sounds of scenes left behind do not stay in memory for the whole run.
  std::size_t ReleaseUnused();
  // The problem of the last failed load (missing, refused or bad), for callers
  // that report it themselves.
  const std::string& lastError() const { return m_LastError; }

  static nlohmann::json ReadJsonFile(const std::filesystem::path& file);

  // Largest file ReadFile reads: far above any asset, low enough that a
  // planted huge file cannot exhaust memory.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;
  // The whole content of a regular file (a link is followed to its target).
  // Anything else (a directory, a FIFO, a device, a socket) is never read, so
  // a planted FIFO cannot block and a link to a device cannot read without
  // end. Throws LoadError (a std::runtime_error) naming the file and the problem.
  static std::string ReadFile(const std::filesystem::path& file);
  static std::string ReadFile(const std::filesystem::path& file, std::uintmax_t maxBytes);
  // As ReadFile, without throwing: nullopt with `error` set to the problem
  // (without the file's name) when the file cannot be read.
  static std::optional<std::string> TryReadFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                                std::string& error);

 private:
  struct LoaderEntry {
    std::vector<std::string> extensions;
    Loader load;
  };
  std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);

  std::filesystem::path m_Root;
  std::filesystem::path m_CanonicalRoot;
  std::map<std::type_index, LoaderEntry> m_Loaders;
  struct Cached {
    std::shared_ptr<void> resource;
    std::filesystem::path file;
  };
  std::map<std::pair<std::type_index, std::string>, Cached> m_Cache;
  std::string m_LastError;
};

}  // namespace engine
