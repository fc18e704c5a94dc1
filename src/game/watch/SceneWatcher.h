#pragma once
// Hot reload for level makers (`zarn --watch`): follows the files the active
// scene uses and, when some of them change on disk, checks the scene afresh
// and reloads it. A change that does not check is reported once, as
// "file: problem", and the scene stays as it was; a later good change reloads.
//
// Watched, for the active scene:
// - its scene file;
// - every file its JSON names (pictures, sounds, fonts, animators, atlases,
//   texts), and the templates it names, followed into the files those name
//   in turn (the state machines live inside scenes and templates);
// - every resource file the game loads while the scene is the active one (the
//   HUD and panel templates, sounds played by name, sprites picked by code).
// Not watched: the configuration tables and records, which are read once at
// start-up, the state machines' global variables, and other scenes.
//
// A reload loads the changed files fresh (they leave the resource cache) and
// loads the scene again the way the game does, so the player's record, which
// lives outside the scene, is kept and nothing is saved because of it. What
// lives in the scene starts over: the stage, the bag, running timers.
//
// Files are looked at by their modification time, size and inode a few times
// a second (a stat each), on the main thread at the start of a frame; a
// change counts once it has stood still for one look, so a file caught half
// written is not reported.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace watch {

struct WatchSettings {
  // Real time between two looks at the files; zero looks every frame.
  std::chrono::milliseconds pollInterval{250};
};

class SceneWatcher {
 public:
  explicit SceneWatcher(engine::Engine& engine, WatchSettings settings = {});
  ~SceneWatcher();
  SceneWatcher(const SceneWatcher&) = delete;
  SceneWatcher& operator=(const SceneWatcher&) = delete;

  // Looks at the watched files now and acts on the changes that have settled.
  void Poll();
  // The watched files that exist, relative to the resource root, sorted.
  std::vector<std::string> WatchedFiles() const;
  // Reloads requested so far.
  int reloadCount() const { return m_Reloads; }

 private:
  struct Stamp {
    bool exists = false;
    std::int64_t mtimeNs = 0;
    std::uintmax_t size = 0;
    std::uintmax_t inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  // What a look at the scene and the files it names found.
  struct Survey {
    std::set<std::filesystem::path> files;      // named and found
    std::set<std::filesystem::path> awaited;    // named and missing: every file that would satisfy the name
    std::map<std::filesystem::path, nlohmann::json> templates;  // parsed, for the check
    std::vector<std::string> problems;          // "file: problem"
  };

  static Stamp StampOf(const std::filesystem::path& file);
  std::string Rel(const std::filesystem::path& file) const;

  void OnFrameStart();
  void OnFrameEnd();
  void Rebuild();
  void FoldObserved();
  void Watch(const std::filesystem::path& file);
  void Apply();

  // Reads and parses one JSON file of the tree; on failure adds a problem.
  bool ReadJson(const std::filesystem::path& file, nlohmann::json& out, std::vector<std::string>& problems) const;
  Survey Look(const nlohmann::json& scene, const std::filesystem::path& sceneFile) const;
  void Walk(const nlohmann::json& v, const std::string& pointer, const std::filesystem::path& file,
            Survey& survey) const;
  void Resolve(const std::string& path, const std::string& pointer, const std::filesystem::path& file,
               Survey& survey) const;
  void AddTemplate(const std::filesystem::path& file, Survey& survey) const;
  // The problems of the scene as it stands on disk with the changed files read
  // afresh; empty when it can be loaded.
  std::vector<std::string> Check(Survey& survey);
  void CheckChangedFile(const std::filesystem::path& file, std::vector<std::string>& problems);

  engine::Engine& m_Engine;
  WatchSettings m_Settings;
  std::filesystem::path m_Root;
  int m_StartHook = 0, m_EndHook = 0;

  std::int64_t m_SceneId = -1;
  std::string m_SceneName;
  std::filesystem::path m_SceneFile;  // empty: the active scene has no file of its own
  std::map<std::filesystem::path, Stamp> m_Watched;   // the stamp last acted on
  std::map<std::filesystem::path, Stamp> m_Changing;  // changed at the last look, not yet settled
  std::set<std::filesystem::path> m_Dirty;            // changed and not yet in a loaded scene
  std::set<std::filesystem::path> m_Observed;         // loaded by the game since the last fold
  bool m_ApplyWaiting = false;  // a change settled while a scene load was pending
  std::chrono::steady_clock::time_point m_LastPoll{};
  int m_Reloads = 0;
};

}  // namespace watch
