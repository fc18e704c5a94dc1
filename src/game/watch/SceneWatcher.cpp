#include "game/watch/SceneWatcher.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "audio/sprite_atlas.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/field_codec.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/template.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_resources.h"
#include "game/validate/AssetValidator.h"

namespace watch {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSceneExtension = ".scene.json";
constexpr std::string_view kTemplateExtension = ".tpl.json";

// The resource path of a file below the root ("Sprites/Door" for
// "Sprites/Door.svg") and the extension taken off.
std::pair<std::string, std::string> SplitExtension(const std::string& rel) {
  for (const std::string& ext : validate::ResourceExtensions())
    if (rel.size() > ext.size() && rel.ends_with(ext)) return {rel.substr(0, rel.size() - ext.size()), ext};
  return {rel, ""};
}

// A loader's message without the file's name in front, which the report puts
// there itself.
std::string WithoutFile(std::string message, const fs::path& file, const std::string& rel) {
  for (const std::string& prefix : {file.string() + ": ", rel + ": "})
    if (message.starts_with(prefix)) return message.substr(prefix.size());
  return message;
}

}  // namespace

SceneWatcher::SceneWatcher(engine::Engine& engine, WatchSettings settings)
    : m_Engine(engine), m_Settings(settings), m_Root(engine.resources().root()) {
  // What the start-up loads before the first frame (tables, the shared
  // canvas, the music) is the game's, not the first scene's.
  m_Engine.resources().fileUsed = [this](const fs::path& file) {
    if (m_Engine.frameCount() > 0) m_Observed.insert(file);
  };
  // At the start of the frame, after a requested scene load has completed and
  // before any component of the frame runs, so that the check's dormant
  // objects never meet a running walk.
  m_StartHook = m_Engine.AddHook(engine::Engine::Phase::Triggers, [this] { OnFrameStart(); });
  m_EndHook = m_Engine.AddHook(engine::Engine::Phase::Render, [this] { OnFrameEnd(); });
}

SceneWatcher::~SceneWatcher() {
  m_Engine.RemoveHook(m_StartHook);
  m_Engine.RemoveHook(m_EndHook);
  m_Engine.resources().fileUsed = nullptr;
}

SceneWatcher::Stamp SceneWatcher::StampOf(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return {true, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
          static_cast<std::uintmax_t>(st.st_size), static_cast<std::uintmax_t>(st.st_ino)};
}

std::string SceneWatcher::Rel(const fs::path& file) const { return file.lexically_relative(m_Root).generic_string(); }

std::vector<std::string> SceneWatcher::WatchedFiles() const {
  std::vector<std::string> out;
  for (const auto& [file, stamp] : m_Watched)
    if (stamp.exists) out.push_back(Rel(file));
  std::sort(out.begin(), out.end());
  return out;
}

void SceneWatcher::OnFrameStart() {
  if (m_Engine.activeScene().id() != m_SceneId) Rebuild();
  else FoldObserved();
  const auto now = std::chrono::steady_clock::now();
  if (m_ApplyWaiting || now - m_LastPoll >= m_Settings.pollInterval) {
    m_LastPoll = now;
    Poll();
  }
}

void SceneWatcher::OnFrameEnd() {
  // What the leaving scene loads up to here is its own; what comes after the
  // requested load completes belongs to the next scene.
  if (m_Engine.HasPendingSceneLoad()) FoldObserved();
}

void SceneWatcher::Watch(const fs::path& file) {
  if (!m_Watched.contains(file)) m_Watched.emplace(file, StampOf(file));
}

void SceneWatcher::FoldObserved() {
  if (m_SceneFile.empty()) {
    m_Observed.clear();
    return;
  }
  for (const fs::path& file : m_Observed) Watch(file);
  m_Observed.clear();
}

void SceneWatcher::Rebuild() {
  engine::Scene& scene = m_Engine.activeScene();
  m_SceneId = scene.id();
  m_SceneName = scene.name();
  m_Watched.clear();
  m_Changing.clear();
  m_Dirty.clear();
  m_ApplyWaiting = false;
  m_SceneFile.clear();
  if (m_SceneName.empty()) {
    m_Observed.clear();
    return;
  }
  // A scene of the tree, not one built in memory.
  auto file = m_Engine.resources().Locate("Scenes/" + m_SceneName, {std::string(kSceneExtension)});
  if (!file) {
    m_Observed.clear();
    return;
  }
  m_SceneFile = *file;
  Watch(m_SceneFile);
  nlohmann::json json;
  std::vector<std::string> ignored;  // it has just loaded
  if (ReadJson(m_SceneFile, json, ignored)) {
    Survey survey = Look(json, m_SceneFile);
    for (const fs::path& f : survey.files) Watch(f);
    for (const fs::path& f : survey.awaited) Watch(f);
  }
  FoldObserved();
}

void SceneWatcher::Poll() {
  if (m_SceneFile.empty()) return;
  bool settled = false;
  for (auto& [file, known] : m_Watched) {
    const Stamp now = StampOf(file);
    if (now == known) {
      m_Changing.erase(file);
      continue;
    }
    auto changing = m_Changing.find(file);
    if (changing != m_Changing.end() && changing->second == now) {
      // Unchanged since the last look: the edit is done.
      known = now;
      m_Changing.erase(changing);
      m_Dirty.insert(file);
      settled = true;
    } else {
      m_Changing[file] = now;
    }
  }
  if (settled || m_ApplyWaiting) Apply();
}

bool SceneWatcher::ReadJson(const fs::path& file, nlohmann::json& out, std::vector<std::string>& problems) const {
  std::string error;
  auto text = engine::Resources::TryReadFile(file, engine::Resources::kMaxFileBytes, error);
  if (!text) {
    problems.push_back(Rel(file) + ": " + error);
    return false;
  }
  try {
    out = engine::ParseJsonText(*text);
  } catch (const std::exception& e) {
    problems.push_back(Rel(file) + ": not valid JSON: " + e.what());
    return false;
  }
  return true;
}

SceneWatcher::Survey SceneWatcher::Look(const nlohmann::json& scene, const fs::path& sceneFile) const {
  Survey survey;
  Walk(scene, "", sceneFile, survey);
  return survey;
}

// Strings of a scene or template that name resources, as the asset check
// reads them: {"resource": path}, a path into one of the root's folders, or
// the name of a template.
void SceneWatcher::Walk(const nlohmann::json& v, const std::string& pointer, const fs::path& file,
                        Survey& survey) const {
  if (v.is_object()) {
    if (v.size() == 1 && v.contains("ref")) return;
    if (v.contains("resource") && v["resource"].is_string()) {
      Resolve(v["resource"].get<std::string>(), pointer + "/resource", file, survey);
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) Walk(it.value(), pointer + "/" + validate::EscapePointerToken(it.key()), file, survey);
  } else if (v.is_array()) {
    for (std::size_t i = 0; i < v.size(); ++i) Walk(v[i], pointer + "/" + std::to_string(i), file, survey);
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (validate::LooksLikeResourcePath(m_Root, s)) {
      Resolve(s, pointer, file, survey);
    } else if (engine::Resources::CheckPath(s).empty()) {
      // A template at the root, named bare ("GameUI").
      if (auto tpl = m_Engine.resources().Locate(s, {std::string(kTemplateExtension)})) AddTemplate(*tpl, survey);
    }
  }
}

void SceneWatcher::Resolve(const std::string& path, const std::string& pointer, const fs::path& file,
                           Survey& survey) const {
  const std::string where = Rel(file) + ": " + pointer + ": ";
  if (std::string bad = engine::Resources::CheckPath(path); !bad.empty()) {
    survey.problems.push_back(where + "resource '" + path + "': " + bad);
    return;
  }
  std::string why;
  auto found = m_Engine.resources().Locate(path, validate::ResourceExtensions(), &why);
  if (!found) found = m_Engine.resources().Locate(path, {""});
  if (!found) {
    if (why.starts_with("no resource")) {
      survey.problems.push_back(where + "resource '" + path + "' does not exist");
      for (const std::string& ext : validate::ResourceExtensions()) survey.awaited.insert(m_Root / (path + ext));
    } else {
      survey.problems.push_back(where + why);
    }
    return;
  }
  if (found->string().ends_with(kTemplateExtension)) AddTemplate(*found, survey);
  else survey.files.insert(*found);
}

void SceneWatcher::AddTemplate(const fs::path& file, Survey& survey) const {
  if (!survey.files.insert(file).second) return;  // seen already (templates may name each other)
  nlohmann::json json;
  if (!ReadJson(file, json, survey.problems)) return;
  Walk(json, "", file, survey);
  survey.templates.emplace(file, std::move(json));
}

void SceneWatcher::CheckChangedFile(const fs::path& file, std::vector<std::string>& problems) {
  const std::string rel = Rel(file);
  const auto [path, ext] = SplitExtension(rel);
  engine::Resources& res = m_Engine.resources();
  bool ok = true;
  if (ext == ".svg" || ext == ".png") ok = res.Load<engine::Sprite>(path) != nullptr;
  else if (ext == ".wav" || ext == ".ogg") ok = res.Load<engine::AudioClip>(path) != nullptr;
  else if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") ok = res.Load<engine::Font>(path) != nullptr;
  else if (ext == ".anim.json") ok = res.Load<engine::AnimationClip>(path) != nullptr;
  else if (ext == ".controller.json") ok = res.Load<engine::AnimatorController>(path) != nullptr;
  else if (ext == ".atlas.json" && res.HasLoader<engine::SpriteAtlas>())
    ok = res.Load<engine::SpriteAtlas>(path) != nullptr;
  else if (ext == ".json" && !rel.ends_with(kSceneExtension)) {
    nlohmann::json ignored;
    ReadJson(file, ignored, problems);
    return;
  } else {
    return;  // templates and the scene are checked whole
  }
  if (!ok) {
    std::string why = res.lastError();
    if (why.starts_with("no resource")) why = "the file is gone";
    problems.push_back(rel + ": " + WithoutFile(why, file, rel));
  }
}

std::vector<std::string> SceneWatcher::Check(Survey& survey) {
  std::vector<std::string> problems;
  nlohmann::json scene;
  if (!ReadJson(m_SceneFile, scene, problems)) return problems;
  survey = Look(scene, m_SceneFile);
  // Each changed file must read on its own, named by the scene or loaded by
  // the game's code; its problem is reported under its own name.
  for (const fs::path& file : m_Dirty) {
    if (file == m_SceneFile) continue;
    if (!file.string().ends_with(kTemplateExtension)) CheckChangedFile(file, problems);
    else if (survey.files.contains(file)) continue;  // read and checked with the scene's templates
    else if (StampOf(file).exists) AddTemplate(file, survey);
    else problems.push_back(Rel(file) + ": the file is gone");
  }
  problems.insert(problems.begin(), survey.problems.begin(), survey.problems.end());
  if (!problems.empty()) return problems;
  // The game's own loaders have the last word: values, references, resources
  // that do not decode. Objects are built dormant and thrown away.
  const std::string sceneRel = Rel(m_SceneFile);
  try {
    m_Engine.CheckSceneObjects(scene, sceneRel);
  } catch (const std::exception& e) {
    problems.push_back(e.what());
  }
  for (auto& [file, json] : survey.templates) {
    const std::string rel = Rel(file);
    try {
      if (!json.is_object() || !json.contains("root") || !json["root"].is_object())
        throw engine::LoadError(rel + ": a template must be an object with a \"root\" object");
      m_Engine.CheckTemplate(engine::Template(rel, json["root"]));
    } catch (const std::exception& e) {
      problems.push_back(e.what());
    }
  }
  return problems;
}

void SceneWatcher::Apply() {
  if (m_Dirty.empty()) {
    m_ApplyWaiting = false;
    return;
  }
  // The game is leaving this scene anyway; the next one is looked at afresh.
  if (m_Engine.HasPendingSceneLoad()) {
    m_ApplyWaiting = true;
    return;
  }
  m_ApplyWaiting = false;
  std::vector<fs::path> changed(m_Dirty.begin(), m_Dirty.end());
  engine::Resources& res = m_Engine.resources();
  // Everything read from the changed files is read again; the old resources
  // come back if the scene does not check.
  engine::Resources::Evicted old = res.Evict(changed);
  Survey survey;
  std::vector<std::string> problems = Check(survey);
  // Files the edit brings in are followed from now on, whatever the outcome:
  // adding a missing picture is an edit that may mend the scene.
  for (const fs::path& f : survey.files) Watch(f);
  for (const fs::path& f : survey.awaited) Watch(f);
  if (!problems.empty()) {
    res.Restore(std::move(old));
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    for (const std::string& p : problems) engine::Log::Error(p);
    engine::Log::Warningf("Scene '{}' not reloaded: {} {}; it stays as it was", m_SceneName, problems.size(),
                          problems.size() == 1 ? "problem" : "problems");
    return;
  }
  std::string names;
  for (const fs::path& f : changed) names += (names.empty() ? "" : ", ") + Rel(f);
  engine::Log::Infof("Reloading scene '{}': {} changed", m_SceneName, names);
  m_Dirty.clear();
  ++m_Reloads;
  m_Engine.LoadScene(m_SceneName);
}

}  // namespace watch
