/*
 * Checks a game's asset tree without playing it and lists what it finds as file, JSON pointer and
 * message. A run sets up an engine, reads the tree, walks scenes and templates, decodes media, and
 * then checks atlases, tables, the stage select and replays. The order matters, because earlier
 * steps leave object indexes, sprite names, item ids and the level count in shared members that
 * later steps look things up in. A finding is recorded and the walk goes on, so one run can report
 * many. The printed form ends in a count and yields an exit status.
 */
#include "game/validate/AssetValidator.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "audio/sprite_atlas.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/template.h"
#include "engine/core/type_registry.h"
#include "engine/host/engine_setup.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_resources.h"
#include "framework/ZRDirector.h"
#include "game/flow/GnStageScene.h"
#include "game/flow/Launch.h"

namespace validate {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The languages every tip and answer text must have.
const char* const kLanguages[] = {"en", "zh-cn", "zh-hk", "jp", "ko"};

// The token is escaped so that a slash inside a key does not read as another level: base "/a" and
// key "x/y" give "/a/x~1y". Digits need no escaping, so the index overload appends them as they
// are.
std::string Ptr(const std::string& base, std::string_view token) { return base + "/" + EscapePointerToken(token); }
std::string Ptr(const std::string& base, std::size_t index) { return base + "/" + std::to_string(index); }

// The generic form uses forward slashes on each platform, which lets the result match resource
// paths and literal names such as "Configs/LevelCfg.json".
std::string Relative(const fs::path& file, const fs::path& root) {
  return fs::relative(file, root).generic_string();
}

// One parsed JSON file of the tree.
struct JsonFile {
  std::string rel;  // relative path
  // The ordered JSON type keeps keys as the text has them, so problems within a file come out in
  // reading order.
  Json json;
};

// The members fill up during one Run and are not reset, and Run moves the problem list out, so
// each tree needs a Validator of its own.
class Validator {
 public:
  explicit Validator(const ValidateOptions& options) : m_Options(options) {}

  std::vector<Problem> Run() {
    // Made canonical once, so that the engine, the tree walk and the relative names start from the
    // same spelling of the root.
    m_Root = fs::weakly_canonical(m_Options.assets);
    SetUpEngine();
    ReadTree();
    // All scenes and templates have to be indexed before CheckTables and CheckReplays, which look
    // objects up across files in m_Index.
    for (const auto& [rel, file] : m_Scenes) CheckObjectFile(file, true);
    for (const auto& [rel, file] : m_Templates) CheckObjectFile(file, false);
    DecodeResources();
    // Has to come before the tables: item icons are looked up in m_AtlasNames, and an empty set
    // there switches the icon check off.
    CheckAtlases();
    CheckTables();
    CheckStageSelect();
    CheckReplays();
    // A member is not moved by a plain return, so the explicit move is what spares a copy of the
    // list.
    return std::move(m_Problems);
  }

 private:
  // An empty pointer means the file as a whole, as in JSON Pointer itself.
  void Add(std::string file, std::string pointer, std::string problem) {
    m_Problems.push_back({std::move(file), std::move(pointer), std::move(problem)});
  }

  void SetUpEngine() {
    // Has to be set before the engine is made, so that SDL finds it when it starts. The dummy
    // drivers need neither display nor sound device, and the last argument 0 leaves a driver
    // already chosen in the environment alone.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    // The registry is global to the process and outlives this object. Finding "LevelScene" in it
    // means an earlier run has registered the types, so they are not registered twice.
    if (!registry.Find("LevelScene")) {
      Zarn::RegisterFrameworkTypes(registry);
      RegisterGameTypes(registry);
    }
    engine::EngineSettings settings;
    settings.assetRoot = m_Root;
    // A scratch data folder: nothing is saved, but the engine wants one.
    settings.persistentDataPath = (fs::temp_directory_path() / "zarn-validate").string();
    m_Engine = std::make_unique<engine::Engine>(settings);
    engine::RegisterEngine(*m_Engine);
    engine::RegisterAtlasResources(m_Engine->resources());
  }

  // Parses every JSON file below the root; sorts scenes and templates out.
  void ReadTree() {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error_code overloads, a folder that cannot be opened ends the walk instead of
    // throwing.
    for (auto it = fs::recursive_directory_iterator(m_Root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file()) files.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting makes the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::string rel = Relative(f, m_Root);
      // Recorded before the file is parsed, so that a JSON file with a syntax error still counts
      // as existing and references to it are not reported as missing.
      m_Files.insert(rel);
      if (f.extension() != ".json") continue;
      std::ifstream in(f, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      JsonFile file{rel, {}};
      try {
        file.json = engine::ParseOrderedJsonText(ss.str());
      } catch (const std::exception& e) {
        Add(rel, "", std::string("not valid JSON: ") + e.what());
        // Lets Table stay silent about a table that was already reported here, instead of calling
        // it missing too.
        m_Broken.insert(rel);
        continue;
      }
      // The whole suffix is tested because extension() gives just ".json" for "A.scene.json".
      // Atlases and config tables both end up in m_Json.
      if (rel.ends_with(".scene.json")) m_Scenes.emplace(rel, std::move(file));
      else if (rel.ends_with(".tpl.json")) m_Templates.emplace(rel, std::move(file));
      else m_Json.emplace(rel, std::move(file));
    }
  }

  // The file a resource path names (any known extension), or "".
  std::string FindResource(std::string_view path) const {
    // The extensions are tried in list order and the first hit wins: with both "UI/a.svg" and
    // "UI/a.png" present, "UI/a" gives "UI/a.svg". The bare path comes last, for names that
    // already carry their extension.
    for (const std::string& ext : ResourceExtensions()) {
      std::string candidate = std::string(path) + ext;
      if (m_Files.contains(candidate)) return candidate;
    }
    return m_Files.contains(std::string(path)) ? std::string(path) : std::string();
  }

  bool LooksLikeResource(const std::string& s) const { return LooksLikeResourcePath(m_Root, s); }

  // CheckPath answers with a complaint, or with an empty string when the form of the path is fine.
  // A malformed path is not looked up as well, so it yields one problem and not two.
  void CheckResourcePath(const std::string& file, const std::string& pointer, const std::string& path) {
    std::string bad = engine::Resources::CheckPath(path);
    if (!bad.empty()) {
      Add(file, pointer, "resource '" + path + "': " + bad);
      return;
    }
    if (FindResource(path).empty()) Add(file, pointer, "resource '" + path + "' does not exist");
  }

  // ---- scenes and templates ----

  struct ObjectInfo {
    std::string name, tag, pointer;
    std::string path;  // names from the file's top, as the loader writes it
    std::vector<std::string> components;
    bool root = false;
  };

  // What other checks need to know of one scene or template: the ids its references may name, and
  // its objects as a flat list with each parent before its children.
  struct FileIndex {
    std::set<std::string> ids;
    std::vector<ObjectInfo> objects;
  };

  // Walks the object tree depth first and records it. This has to finish for the whole file before
  // CheckObject starts, because a reference may name an object further down. Paths grow on the
  // way: a child "Door" of "Room" gets "Room/Door", which LoaderPointer compares with the paths in
  // loader messages.
  void IndexObject(const Json& o, const std::string& pointer, bool root, FileIndex& index, const std::string& file,
                   const std::string& parentPath = {}) {
    if (!o.is_object()) return;
    ObjectInfo info;
    info.pointer = pointer;
    info.root = root;
    // An object without a usable name is indexed under this one, and its children's paths contain
    // it.
    info.name = "GameObject";
    if (o.contains("name") && o["name"].is_string()) info.name = o["name"].get<std::string>();
    info.path = parentPath.empty() ? info.name : parentPath + "/" + info.name;
    if (o.contains("tag") && o["tag"].is_string()) info.tag = o["tag"].get<std::string>();
    if (o.contains("id") && o["id"].is_string()) {
      std::string id = o["id"].get<std::string>();
      // The insert fails on an id already in the set, so the first bearer passes and each later
      // one is reported at its own place.
      if (!index.ids.insert(id).second) Add(file, Ptr(pointer, "id"), "duplicate id '" + id + "'");
    }
    // Malformed entries are left out, so a position in this list equals the one in the JSON array
    // just when every entry has a type. LoaderPointer relies on that, and may: CheckObject reports
    // a malformed entry, and CheckObjectFile then does not use the loader's message.
    if (o.contains("components") && o["components"].is_array())
      for (const auto& c : o["components"])
        if (c.is_object() && c.contains("type") && c["type"].is_string())
          info.components.push_back(c["type"].get<std::string>());
    index.objects.push_back(info);
    if (o.contains("children") && o["children"].is_array())
      for (std::size_t i = 0; i < o["children"].size(); ++i)
        IndexObject(o["children"][i], Ptr(Ptr(pointer, "children"), i), false, index, file, info.path);
  }

  // Refs and resource paths anywhere inside a field's value.
  void CheckValue(const std::string& file, const Json& v, const std::string& pointer, const FileIndex& index,
                  const std::set<std::string>* variables) {
    if (v.is_object()) {
      // Counts as a reference just when "ref" is the sole key; an object with further keys is
      // walked as ordinary data below.
      if (v.size() == 1 && v.contains("ref")) {
        if (!v["ref"].is_string()) Add(file, Ptr(pointer, "ref"), "a reference must name an id");
        else if (!index.ids.contains(v["ref"].get<std::string>()))
          Add(file, Ptr(pointer, "ref"), "no object with id '" + v["ref"].get<std::string>() + "'");
        return;
      }
      // The variable set is null outside action parameters. There a {"var": ...} object has no
      // special meaning and is walked like any other.
      if (variables && v.size() == 1 && v.contains("var") && v["var"].is_string()) {
        std::string name = v["var"].get<std::string>();
        if (!variables->contains(name)) Add(file, Ptr(pointer, "var"), "no variable '" + name + "' in this machine");
        return;
      }
      // An explicit resource is checked whatever its text looks like, so a path without a folder
      // is covered too, which the guess for plain strings below would pass over. Returning here
      // keeps the same path from being reported twice.
      if (v.contains("resource") && v["resource"].is_string()) {
        CheckResourcePath(file, Ptr(pointer, "resource"), v["resource"].get<std::string>());
        return;
      }
      for (auto it = v.begin(); it != v.end(); ++it) CheckValue(file, it.value(), Ptr(pointer, it.key()), index, variables);
    } else if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i) CheckValue(file, v[i], Ptr(pointer, i), index, variables);
    } else if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      // A plain string may just as well be a text or an event name, so it is looked up only when
      // it has the shape of a path into the tree.
      if (LooksLikeResource(s)) CheckResourcePath(file, pointer, s);
    }
  }

  // Checks one state machine. Names of states and variables are gathered first, because a
  // transition may lead to a state further down the list and an action may use any variable of the
  // machine.
  void CheckMachine(const std::string& file, const Json& m, const std::string& pointer, const FileIndex& index) {
    std::set<std::string> states, variables;
    if (m.contains("variables") && m["variables"].is_object())
      for (auto it = m["variables"].begin(); it != m["variables"].end(); ++it) {
        variables.insert(it.key());
        // Null is passed for the variables, so a {"var": ...} inside a variable's own value is not
        // resolved.
        if (it.value().is_object() && it.value().contains("value"))
          CheckValue(file, it.value()["value"], Ptr(Ptr(Ptr(pointer, "variables"), it.key()), "value"), index, nullptr);
      }
    const Json* list = m.contains("states") && m["states"].is_array() ? &m["states"] : nullptr;
    if (list)
      for (const auto& s : *list)
        if (s.is_object() && s.contains("name") && s["name"].is_string()) states.insert(s["name"].get<std::string>());
    const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    const engine::TypeInfo* actionBase = registry.Find("FsmAction");
    // Checks each entry of a transition table, event name to state name, on two counts: the state
    // must exist in this machine, and the event must occur somewhere in the assets. One entry can
    // thus give two problems at the same pointer. "FINISHED" is exempt from the second count and
    // needs no mention elsewhere.
    auto checkTransitions = [&](const Json& t, const std::string& where) {
      if (!t.is_object()) return;
      for (auto it = t.begin(); it != t.end(); ++it) {
        std::string at = Ptr(where, it.key());
        if (!it.value().is_string()) Add(file, at, "a transition must name a state");
        else if (!states.contains(it.value().get<std::string>()))
          Add(file, at, "transition on '" + it.key() + "' to unknown state '" + it.value().get<std::string>() + "'");
        if (it.key() != "FINISHED" && !m_EventNames.contains(it.key()))
          Add(file, at, "event '" + it.key() + "' is raised nowhere in the assets");
      }
    };
    // A machine without a start state is accepted here; one that is present must be a string
    // naming a known state.
    if (m.contains("startState")) {
      if (!m["startState"].is_string() || !states.contains(m["startState"].get<std::string>()))
        Add(file, Ptr(pointer, "startState"), "unknown start state '" + m["startState"].dump() + "'");
    }
    if (m.contains("globalTransitions")) checkTransitions(m["globalTransitions"], Ptr(pointer, "globalTransitions"));
    // The return comes this late because a start state or global transitions can be wrong even
    // when there is no list of states. The set of states is empty then, so each name they give is
    // reported as unknown.
    if (!list) return;
    for (std::size_t si = 0; si < list->size(); ++si) {
      const Json& s = (*list)[si];
      std::string sp = Ptr(Ptr(pointer, "states"), si);
      if (!s.is_object()) continue;
      if (s.contains("transitions")) checkTransitions(s["transitions"], Ptr(sp, "transitions"));
      if (!s.contains("actions") || !s["actions"].is_array()) continue;
      for (std::size_t ai = 0; ai < s["actions"].size(); ++ai) {
        const Json& a = s["actions"][ai];
        std::string ap = Ptr(Ptr(sp, "actions"), ai);
        if (!a.is_object() || !a.contains("type") || !a["type"].is_string()) {
          Add(file, ap, "an action must be an object with a \"type\" name");
          continue;
        }
        std::string typeName = a["type"].get<std::string>();
        const engine::TypeInfo* type = registry.Find(typeName);
        // A type that is registered but does not derive from FsmAction is refused as well, for
        // instance a component placed among the actions.
        if (!type || !actionBase || !type->IsA(*actionBase)) {
          Add(file, Ptr(ap, "type"), "unknown action type '" + typeName + "'");
          continue;
        }
        for (auto it = a.begin(); it != a.end(); ++it) {
          if (it.key() == "type") continue;
          std::string fp = Ptr(ap, it.key());
          // The value of an unknown parameter is not looked into, so a misspelt name gives one
          // problem. Known parameters are checked with the machine's variables, which makes
          // {"var": "x"} resolve here.
          if (!type->FindField(it.key())) Add(file, fp, "action '" + typeName + "' has no parameter '" + it.key() + "'");
          else CheckValue(file, it.value(), fp, index, &variables);
        }
      }
    }
  }

  // As the loader decides: the type makes an object that is a component.
  bool IsComponent(const engine::TypeInfo& type) {
    // The answer is kept per type name, because finding it out means constructing an object, and
    // the same types recur throughout the scenes.
    auto it = m_IsComponent.find(type.name);
    if (it != m_IsComponent.end()) return it->second;
    bool is = false;
    // A type without a factory cannot be made by the loader, so it does not count as a component.
    // The trial object is destroyed at the end of this block.
    if (type.factory) {
      std::unique_ptr<engine::Object> o = type.factory();
      is = dynamic_cast<engine::Component*>(o.get()) != nullptr;
    }
    m_IsComponent[type.name] = is;
    return is;
  }

  // Checks components and their fields, then the children. It follows the same path through the
  // JSON as IndexObject and needs the finished index of the file to resolve references.
  void CheckObject(const std::string& file, const Json& o, const std::string& pointer, const FileIndex& index) {
    if (!o.is_object()) return;
    const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    if (o.contains("components") && o["components"].is_array()) {
      const Json& list = o["components"];
      for (std::size_t ci = 0; ci < list.size(); ++ci) {
        const Json& c = list[ci];
        std::string cp = Ptr(Ptr(pointer, "components"), ci);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          Add(file, cp, "a component must be an object with a \"type\" name");
          continue;
        }
        std::string typeName = c["type"].get<std::string>();
        const engine::TypeInfo* type = registry.Find(typeName);
        if (!type || !IsComponent(*type)) {
          Add(file, Ptr(cp, "type"), "unknown component type '" + typeName + "'");
          continue;
        }
        for (auto it = c.begin(); it != c.end(); ++it) {
          // "type" selects the class and "enabled" is accepted on any component, so neither is
          // looked up among the registered fields.
          if (it.key() == "type" || it.key() == "enabled") continue;
          std::string fp = Ptr(cp, it.key());
          // The fields of a StateMachine must exist like others, but their values are left to
          // CheckMachine, which knows the variables. Walking them here as well would report the
          // same bad reference twice.
          if (!type->FindField(it.key())) Add(file, fp, "component '" + typeName + "' has no field '" + it.key() + "'");
          else if (typeName != "StateMachine") CheckValue(file, it.value(), fp, index, nullptr);
        }
        if (typeName == "StateMachine") CheckMachine(file, c, cp, index);
      }
    }
    if (o.contains("children") && o["children"].is_array())
      for (std::size_t i = 0; i < o["children"].size(); ++i)
        CheckObject(file, o["children"][i], Ptr(Ptr(pointer, "children"), i), index);
  }

  // Takes every string value as a possible event name, whatever its key, since actions can hold
  // event names in differently named fields. With {"event": "OPEN", "transitions": {"SHUT":
  // "Closed"}} just "OPEN" is added. The set is therefore generous: checkTransitions complains
  // only about names that occur nowhere as a value.
  void CollectEvents(const Json& v, const std::string& key) {
    if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it) {
        // Transition keys are what is listened for, not what is raised.
        if (it.key() == "transitions" || it.key() == "globalTransitions") continue;
        CollectEvents(it.value(), it.key());
      }
    } else if (v.is_array()) {
      for (const auto& e : v) CollectEvents(e, key);
    } else if (v.is_string()) {
      m_EventNames.insert(v.get<std::string>());
    }
    (void)key;
  }

  // The loader names the place of a refusal as "object 'A/B' component 'T'
  // field 'f': problem"; turned into a pointer where the object is known, and
  // the message keeps only the problem then.
  static std::string LoaderPointer(const FileIndex& index, std::string& msg) {
    // Reads one part such as object 'A/B' at position `at` and steps past it and a following
    // space. On a mismatch neither `at` nor `out` changes, which is why the component and the
    // field may be absent.
    auto quoted = [&msg](std::size_t& at, const char* word, std::string& out) {
      std::string head = std::string(word) + " '";
      if (msg.compare(at, head.size(), head) != 0) return false;
      std::size_t end = msg.find("'", at + head.size());
      if (end == std::string::npos) return false;
      out = msg.substr(at + head.size(), end - at - head.size());
      at = end + 1;
      if (msg.compare(at, 1, " ") == 0) ++at;
      return true;
    };
    // Take "object 'A/B' component 'T' field 'f': bad", where A/B sits at /objects/0/children/1
    // and T is its second component. The result is "/objects/0/children/1/components/1/f", and msg
    // is cut to "bad".
    std::size_t at = 0;
    std::string object, component, field;
    if (!quoted(at, "object", object)) return "";
    quoted(at, "component", component);
    quoted(at, "field", field);
    if (at > 0 && msg[at - 1] == ' ') --at;
    if (msg.compare(at, 2, ": ") != 0) return "";
    auto it = std::find_if(index.objects.begin(), index.objects.end(),
                           [&](const ObjectInfo& o) { return o.path == object; });
    if (it == index.objects.end()) return "";
    std::string pointer = it->pointer;
    if (!component.empty()) {
      auto c = std::find(it->components.begin(), it->components.end(), component);
      if (c == it->components.end()) return "";
      pointer = Ptr(Ptr(pointer, "components"), static_cast<std::size_t>(c - it->components.begin()));
      if (!field.empty()) pointer = Ptr(pointer, field);
    }
    // Cut only here, after the last possible early return, so a message that could not be placed
    // keeps its full text and still names the object.
    msg = msg.substr(at + 2);
    return pointer;
  }

  void CheckObjectFile(const JsonFile& file, bool scene) {
    // Gathered once, on the first call, from all files together: an event listened for in one
    // scene may be raised by a template or a table elsewhere.
    if (m_EventNames.empty()) {
      for (const auto& [rel, f] : m_Scenes) CollectEvents(f.json, "");
      for (const auto& [rel, f] : m_Templates) CollectEvents(f.json, "");
      for (const auto& [rel, f] : m_Json) CollectEvents(f.json, "");
      // Keeps the set from being empty even if the tree holds no strings, so that the test above
      // stays a once-only switch.
      m_EventNames.insert("");
    }
    // Compared in the catch block below to tell whether the checks of this very file found
    // something.
    std::size_t before = m_Problems.size();
    // The entry is made even for a file without objects, so CheckTables can take its presence to
    // mean that the scene was parsed. References into a std::map stay valid while other files are
    // added.
    FileIndex& index = m_Index[file.rel];
    if (scene) {
      if (file.json.is_object() && file.json.contains("objects") && file.json["objects"].is_array()) {
        const Json& list = file.json["objects"];
        // Two separate loops, because an object in the first tree may refer to an id in the last
        // one.
        for (std::size_t i = 0; i < list.size(); ++i) IndexObject(list[i], Ptr("/objects", i), true, index, file.rel);
        for (std::size_t i = 0; i < list.size(); ++i) CheckObject(file.rel, list[i], Ptr("/objects", i), index);
      }
    } else if (file.json.is_object() && file.json.contains("root")) {
      IndexObject(file.json["root"], "/root", true, index, file.rel);
      CheckObject(file.rel, file.json["root"], "/root", index);
    }
    // The game's own loader has the last word (value types, resources that
    // do not decode, unknown keys); its message stands when nothing above
    // explained the refusal.
    try {
      // The engine takes plain nlohmann::json, which is a different type from the ordered one used
      // here, so the value goes through its text form.
      nlohmann::json plain = nlohmann::json::parse(file.json.dump());
      if (scene) {
        m_Engine->CheckSceneObjects(plain, file.rel);
      } else {
        // The engine knows a template by its path without the suffix: "UI/Box.tpl.json" becomes
        // "UI/Box".
        std::string path = file.rel.substr(0, file.rel.size() - std::string_view(".tpl.json").size());
        // Thrown so that this refusal takes the same way through the catch block as one from the
        // engine.
        if (!plain.is_object() || !plain.contains("root") || !plain["root"].is_object())
          throw engine::LoadError("a template must be an object with a \"root\" object");
        m_Engine->CheckTemplate(engine::Template(path, std::move(plain["root"])));
      }
    } catch (const std::exception& e) {
      // The loader's refusal often has the same cause as a problem found above; it is added only
      // when this file has none yet.
      if (m_Problems.size() == before) {
        std::string msg = e.what();
        // The 9 is the length of ".tpl.json". A message may start with the file name or with the
        // template path, so both are tried as prefixes. "UI/Box: object 'A': bad" becomes "object
        // 'A': bad", the form LoaderPointer can read.
        std::string prefix = scene ? file.rel : file.rel.substr(0, file.rel.size() - 9);
        for (const std::string& p : {file.rel + ": ", prefix + ": "})
          if (msg.starts_with(p)) msg = msg.substr(p.size());
        std::string pointer = LoaderPointer(index, msg);
        Add(file.rel, pointer, msg);
      }
    }
  }

  // ---- resources ----

  void DecodeResources() {
    engine::Resources& res = m_Engine->resources();
    for (const std::string& rel : m_Files) {
      std::string ext = fs::path(rel).extension().string();
      // Load takes the path without its extension, so "Audio/hit.wav" is asked for as "Audio/hit".
      // For JSON files the extension matches none of the branches below and they are skipped.
      std::string stem = rel.substr(0, rel.size() - ext.size());
      bool ok = true;
      if (ext == ".svg" || ext == ".png") ok = res.Load<engine::Sprite>(stem) != nullptr;
      else if (ext == ".wav" || ext == ".ogg") ok = res.Load<engine::AudioClip>(stem) != nullptr;
      else if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") ok = res.Load<engine::Font>(stem) != nullptr;
      else continue;
      // A picture beside a same-named one of another extension is decoded
      // through the first; check each file on its own.
      if (!ok) Add(rel, "", "does not decode: " + res.lastError());
    }
  }

  void CheckAtlases() {
    for (const auto& [rel, file] : m_Json) {
      if (!rel.ends_with(".atlas.json")) continue;
      const Json& j = file.json;
      if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
        Add(rel, "", "an atlas must be an object with a \"sprites\" object");
        continue;
      }
      for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
        std::string at = Ptr("/sprites", it.key());
        // Entries are examined one by one before the atlas is loaded, because this gives a pointer
        // to the entry at fault, while a failed load is reported for the file as a whole.
        if (!it.value().is_string()) Add(rel, at, "an atlas entry must be a sprite path");
        else CheckPicture(rel, at, it.value().get<std::string>());
      }
      // The 11 is the length of ".atlas.json"; the atlas is loaded by the path before it.
      if (!m_Engine->resources().Load<engine::SpriteAtlas>(rel.substr(0, rel.size() - 11)))
        Add(rel, "", "does not load: " + m_Engine->resources().lastError());
      // The names are kept even when the atlas does not load, so one bad atlas does not make each
      // icon that uses it a problem of its own.
      for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) m_AtlasNames.insert(it.key());
    }
  }

  // Stricter than CheckResourcePath: the path must lead to an .svg or .png file, so one that names
  // a sound or a JSON file is reported as missing.
  void CheckPicture(const std::string& file, const std::string& pointer, const std::string& path) {
    std::string bad = engine::Resources::CheckPath(path);
    if (!bad.empty()) {
      Add(file, pointer, "picture '" + path + "': " + bad);
      return;
    }
    if (!m_Files.contains(path + ".svg") && !m_Files.contains(path + ".png"))
      Add(file, pointer, "picture '" + path + "' does not exist");
  }

  // ---- tables ----

  const Json* Table(const std::string& rel) {
    // Null tells the caller to skip the checks that need this table; the reason has been reported
    // by then, here or in ReadTree. The pointer leads into m_Json, which does not change after the
    // tree is read.
    auto it = m_Json.find(rel);
    if (it == m_Json.end()) {
      if (!m_Broken.contains(rel)) Add(rel, "", "the table is missing");
      return nullptr;
    }
    if (!it->second.json.is_array()) {
      Add(rel, "", "a table must be an array of rows");
      return nullptr;
    }
    return &it->second.json;
  }

  // Brings a cell to text, so that an ID written as 7 in one table matches "7" in another. A
  // missing key, a row that is not an object and a value of another type all give an empty string.
  static std::string Text(const Json& row, const char* key) {
    // The presence test has to come first, since operator[] on a const JSON object requires the
    // key to exist.
    if (!row.is_object() || !row.contains(key)) return {};
    const Json& v = row[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return {};
  }

  // Checks the rows of a tip or answer table whose LevelID equals the AnswerID of a level. Each
  // matching row is checked, not just the first. If there is none, the problem is placed at the
  // level's AnswerID, as this table has no row to point to.
  void CheckLangRows(const std::string& rel, const Json& table, const std::string& levelRel, const std::string& at,
                     long long answerId) {
    bool found = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const Json& row = table[i];
      // A row that is not an object yields an empty text and never matches a number, so the code
      // below can treat the row as an object.
      if (Text(row, "LevelID") != std::to_string(answerId)) continue;
      found = true;
      std::string rp = Ptr("", i);
      if (!row.contains("LangTxt") || !row["LangTxt"].is_object()) {
        Add(rel, Ptr(rp, "LangTxt"), "no texts");
        continue;
      }
      // Each language is reported on its own, and an empty text counts as missing. The order of
      // the tests matters: presence before access, type before conversion.
      for (const char* lang : kLanguages)
        if (!row["LangTxt"].contains(lang) || !row["LangTxt"][lang].is_string() ||
            row["LangTxt"][lang].get<std::string>().empty())
          Add(rel, Ptr(Ptr(rp, "LangTxt"), lang), std::string("no text in '") + lang + "'");
      if (row.contains("TipImg") && row["TipImg"].is_string() && !row["TipImg"].get<std::string>().empty())
        CheckPicture(rel, Ptr(rp, "TipImg"), row["TipImg"].get<std::string>());
    }
    if (!found) Add(levelRel, at, "no row for AnswerID " + std::to_string(answerId) + " in " + rel);
  }

  void CheckTables() {
    const std::string levelRel = "Configs/LevelCfg.json";
    const Json* levels = Table(levelRel);
    const Json* tips = Table("Configs/TipCfg.json");
    const Json* answers = Table("Configs/AnswerCfg.json");
    std::set<std::string> levelIds;
    // Collected ahead of the main loop, because NextID may name a level further down the table.
    if (levels)
      for (const auto& row : *levels) levelIds.insert(Text(row, "ID"));
    // Zero, for a missing or empty table, makes CheckStageSelect skip its comparison.
    m_LevelCount = levels ? levels->size() : 0;
    std::map<std::string, std::string> levelScenes;  // scene file -> level id
    if (levels) {
      for (std::size_t i = 0; i < levels->size(); ++i) {
        const Json& row = (*levels)[i];
        std::string rp = Ptr("", i);
        std::string scenePath = Text(row, "Path");
        std::string sceneRel = "Scenes/" + scenePath + ".scene.json";
        // A Path of "L1" must lead to "Scenes/L1.scene.json". A scene that exists but did not
        // parse has no entry in m_Index; it passes this test and skips the content checks, since
        // its syntax error is already reported.
        if (scenePath.empty() || !m_Files.contains(sceneRel)) {
          Add(levelRel, Ptr(rp, "Path"), "level scene '" + scenePath + "' does not exist");
        } else if (m_Index.contains(sceneRel)) {
          // Holds only scenes that were parsed and indexed; CheckItems relies on this when it
          // calls at() on m_Scenes and m_Index.
          levelScenes[sceneRel] = Text(row, "ID");
          const FileIndex& index = m_Index[sceneRel];
          bool camera = std::any_of(index.objects.begin(), index.objects.end(),
                                    [](const ObjectInfo& o) { return o.tag == "MainCamera"; });
          // The camera may sit at any depth of the scene, but the LevelScene component counts only
          // on an object at the top.
          bool levelRoot = std::any_of(index.objects.begin(), index.objects.end(), [](const ObjectInfo& o) {
            return o.root && std::find(o.components.begin(), o.components.end(), "LevelScene") != o.components.end();
          });
          if (!camera) Add(sceneRel, "/objects", "the level has no object tagged \"MainCamera\"");
          if (!levelRoot) Add(sceneRel, "/objects", "the level has no root object with a LevelScene");
        }
        std::string next = Text(row, "NextID");
        // An empty NextID is accepted and means that no following level is named.
        if (!next.empty() && !levelIds.contains(next))
          Add(levelRel, Ptr(rp, "NextID"), "no level with ID '" + next + "'");
        if (row.contains("Img") && row["Img"].is_string() && !row["Img"].get<std::string>().empty())
          CheckPicture(levelRel, Ptr(rp, "Img"), row["Img"].get<std::string>());
        if (row.contains("AnswerID") && row["AnswerID"].is_number_integer()) {
          long long answerId = row["AnswerID"].get<long long>();
          if (tips) CheckLangRows("Configs/TipCfg.json", *tips, levelRel, Ptr(rp, "AnswerID"), answerId);
          if (answers) CheckLangRows("Configs/AnswerCfg.json", *answers, levelRel, Ptr(rp, "AnswerID"), answerId);
        }
      }
    }
    // The true flag makes this call gather m_BagItemIds, so it has to come before CheckRecipes.
    // Items of the second table are checked in the same way, but do not become valid ingredients
    // or products.
    CheckItems("Configs/BagItemCfg.json", levelScenes, true);
    CheckItems("Configs/GnBagItemCfg.json", levelScenes, false);
    CheckRecipes();
    if (const Json* achievements = Table("Configs/AchievementCfg.json"))
      for (std::size_t i = 0; i < achievements->size(); ++i)
        CheckPicture("Configs/AchievementCfg.json", Ptr(Ptr("", i), "Path"), Text((*achievements)[i], "Path"));
  }

  // Searches for a whole number at any depth. Keys are ignored, so a scene counts as using item 12
  // wherever the value 12 stands in it; "12" as a string or 12.0 does not match.
  static bool Holds(const Json& v, long long number) {
    if (v.is_number_integer()) return v.get<long long>() == number;
    if (v.is_object()) {
      for (const auto& e : v)
        if (Holds(e, number)) return true;
    } else if (v.is_array()) {
      for (const auto& e : v)
        if (Holds(e, number)) return true;
    }
    return false;
  }

  // Template files a JSON value names by path.
  void TemplatesNamed(const Json& v, std::set<std::string>& out) const {
    // A string counts only if adding the suffix gives a template that was read, so ordinary texts
    // drop out by themselves. Templates named inside other templates are not followed.
    if (v.is_string()) {
      std::string rel = v.get<std::string>() + ".tpl.json";
      if (m_Templates.contains(rel)) out.insert(rel);
    } else if (v.is_structured()) {
      for (const auto& e : v) TemplatesNamed(e, out);
    }
  }

  void CheckItems(const std::string& rel, const std::map<std::string, std::string>& levelScenes, bool bag) {
    auto it = m_Json.find(rel);
    if (it == m_Json.end() || !it->second.json.is_array()) return;  // optional tables
    const Json& table = it->second.json;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const Json& row = table[i];
      std::string rp = Ptr("", i);
      if (!row.is_object() || !row.contains("ID") || !row["ID"].is_number_integer()) {
        Add(rel, rp, "a row must have a whole-number \"ID\"");
        continue;
      }
      long long id = row["ID"].get<long long>();
      if (bag) m_BagItemIds.insert(id);
      std::string icon = Text(row, "IconUrl");
      // Both an empty cell and the word "null" mean that the item has no icon. Without any atlas
      // names there is nothing to compare with, and the check is left out.
      if (!icon.empty() && icon != "null" && !m_AtlasNames.empty() && !m_AtlasNames.contains(icon))
        Add(rel, Ptr(rp, "IconUrl"), "no atlas sprite '" + icon + "'");
      std::string prefab = Text(row, "CustomPrefab");
      if (!prefab.empty() && !m_Files.contains(prefab + ".tpl.json"))
        Add(rel, Ptr(rp, "CustomPrefab"), "template '" + prefab + "' does not exist");
      // The levels whose scenes use the item must bear its targets.
      // (with the templates those scenes instantiate).
      std::vector<const FileIndex*> users;
      for (const auto& [sceneRel, levelId] : levelScenes) {
        // A scene that holds the item's id joins the users, along with the templates it names,
        // since a target object may come into the level through a template.
        if (!Holds(m_Scenes.at(sceneRel).json, id)) continue;
        users.push_back(&m_Index.at(sceneRel));
        std::set<std::string> used;
        TemplatesNamed(m_Scenes.at(sceneRel).json, used);
        for (const std::string& t : used)
          if (auto found = m_Index.find(t); found != m_Index.end()) users.push_back(&found->second);
      }
      // An item that no level scene uses has no place where its targets could be looked for, so
      // they are not checked.
      if (users.empty() || !row.contains("UseTarget") || !row["UseTarget"].is_array()) continue;
      for (std::size_t t = 0; t < row["UseTarget"].size(); ++t) {
        const Json& target = row["UseTarget"][t];
        if (!target.is_string()) continue;
        std::string name = target.get<std::string>();
        // One bearer among all users is enough. If item 5 occurs in two levels and the object
        // "Door" stands in just one of them, the target "Door" passes.
        bool borne = std::any_of(users.begin(), users.end(), [&](const FileIndex* index) {
          return std::any_of(index->objects.begin(), index->objects.end(),
                             [&](const ObjectInfo& o) { return o.name == name; });
        });
        if (!borne) Add(rel, Ptr(Ptr(rp, "UseTarget"), t), "no object named '" + name + "' in a level that uses item " +
                                                              std::to_string(id));
      }
    }
  }

  void CheckRecipes() {
    const std::string rel = "Configs/BagItemCombineCfg.json";
    auto it = m_Json.find(rel);
    if (it == m_Json.end() || !it->second.json.is_array()) return;
    const Json& table = it->second.json;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const Json& row = table[i];
      std::string rp = Ptr("", i);
      if (!row.is_object()) continue;
      // A product is compared only when it is a whole number; a row without one is passed over.
      // Ingredients below are held to more: an entry that is not a number is reported too.
      if (row.contains("ItemID") && row["ItemID"].is_number_integer() &&
          !m_BagItemIds.contains(row["ItemID"].get<long long>()))
        Add(rel, Ptr(rp, "ItemID"), "product " + row["ItemID"].dump() + " is not in Configs/BagItemCfg.json");
      if (row.contains("Items") && row["Items"].is_array())
        for (std::size_t k = 0; k < row["Items"].size(); ++k) {
          const Json& item = row["Items"][k];
          if (!item.is_number_integer() || !m_BagItemIds.contains(item.get<long long>()))
            Add(rel, Ptr(Ptr(rp, "Items"), k), "ingredient " + item.dump() + " is not in Configs/BagItemCfg.json");
        }
      // Reports a recipe such as Items [3, 4] with ItemNums [1]. Where either list is absent there
      // is nothing to compare.
      if (row.contains("Items") && row.contains("ItemNums") && row["Items"].is_array() && row["ItemNums"].is_array() &&
          row["Items"].size() != row["ItemNums"].size())
        Add(rel, Ptr(rp, "ItemNums"), "one count per ingredient is needed");
    }
  }

  // ---- stage select ----

  void CheckStageSelect() {
    const std::string rel = "Scenes/StageScene.scene.json";
    auto it = m_Scenes.find(rel);
    // Without such a scene, or with no levels counted, there is nothing to match the pages
    // against.
    if (it == m_Scenes.end() || !m_LevelCount) return;
    const Json& scene = it->second.json;
    if (!scene.contains("objects") || !scene["objects"].is_array()) return;
    // The object m_Box names: its children are the pages.
    std::string boxId;
    std::string boxPointer;
    // Finds the id that the GnStageScene component refers to and remembers where that reference
    // stands. It is a std::function because the lambda has to call itself by name.
    std::function<void(const Json&, const std::string&)> findStage = [&](const Json& o, const std::string& p) {
      if (!o.is_object()) return;
      if (o.contains("components") && o["components"].is_array())
        for (std::size_t i = 0; i < o["components"].size(); ++i) {
          const Json& c = o["components"][i];
          if (c.is_object() && c.value("type", "") == "GnStageScene" && c.contains("m_Box") && c["m_Box"].is_object() &&
              c["m_Box"].contains("ref") && c["m_Box"]["ref"].is_string()) {
            boxId = c["m_Box"]["ref"].get<std::string>();
            boxPointer = Ptr(Ptr(Ptr(p, "components"), i), "m_Box");
          }
        }
      if (o.contains("children") && o["children"].is_array())
        for (std::size_t i = 0; i < o["children"].size(); ++i) findStage(o["children"][i], Ptr(Ptr(p, "children"), i));
    };
    for (std::size_t i = 0; i < scene["objects"].size(); ++i) findStage(scene["objects"][i], Ptr("/objects", i));
    // A scene without that component or reference ends the check here.
    if (boxId.empty()) return;
    const Json* box = nullptr;
    std::string boxAt;
    // A second walk is needed because the id is known only after the first, and the object that
    // bears it may come earlier in the scene than the component.
    std::function<void(const Json&, const std::string&)> findBox = [&](const Json& o, const std::string& p) {
      if (!o.is_object()) return;
      if (o.contains("id") && o["id"] == boxId) {
        box = &o;
        boxAt = p;
      }
      if (o.contains("children") && o["children"].is_array())
        for (std::size_t i = 0; i < o["children"].size(); ++i) findBox(o["children"][i], Ptr(Ptr(p, "children"), i));
    };
    for (std::size_t i = 0; i < scene["objects"].size(); ++i) findBox(scene["objects"][i], Ptr("/objects", i));
    if (!box) return;  // reported with the references
    // Only the direct children of the box are pages; objects below them belong to a page and do
    // not add to this number.
    std::size_t pages = box->contains("children") && (*box)["children"].is_array() ? (*box)["children"].size() : 0;
    std::size_t items = 0;
    // Level items are counted at any depth below the box and summed over the pages: pages with 9
    // and 6 items fit a table of 15 levels.
    std::function<void(const Json&)> count = [&](const Json& o) {
      if (!o.is_object()) return;
      if (o.contains("components") && o["components"].is_array())
        for (const auto& c : o["components"])
          if (c.is_object() && c.value("type", "") == "GnStageItem") ++items;
      if (o.contains("children") && o["children"].is_array())
        for (const auto& ch : o["children"]) count(ch);
    };
    if (pages) count(*box);
    // The page count is fixed in the code of the screen, so adding a page to the scene means
    // changing kPageCount with it.
    if (pages != static_cast<std::size_t>(GnStageScene::kPageCount))
      Add(rel, Ptr(boxAt, "children"), "the stage select has " + std::to_string(pages) + " pages, the screen turns " +
                                           std::to_string(GnStageScene::kPageCount));
    if (items != m_LevelCount)
      Add(rel, Ptr(boxAt, "children"), "the pages hold " + std::to_string(items) + " level items for " +
                                           std::to_string(m_LevelCount) + " levels in Configs/LevelCfg.json");
  }

  // ---- replays ----

  void CheckReplays() {
    std::error_code ec;
    // Replays are optional: with no folder given, or none at that path, the step is skipped
    // without a problem.
    if (m_Options.replays.empty() || !fs::is_directory(m_Options.replays, ec)) return;
    std::set<std::string> names, states;
    for (const auto& [rel, index] : m_Index)
      for (const ObjectInfo& o : index.objects) names.insert(o.name);
    // Bag item 12 may be addressed as "BagItem12" even when no scene or template has an object of
    // that name.
    for (long long id : m_BagItemIds) names.insert("BagItem" + std::to_string(id));
    for (const auto& [rel, f] : m_Scenes) CollectStates(f.json, states);
    for (const auto& [rel, f] : m_Templates) CollectStates(f.json, states);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(m_Options.replays, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Sorted for a stable report, as in ReadTree; only files directly in the folder are taken.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      // Reported under this fixed prefix, whatever the folder itself is called.
      std::string rel = "replays/" + f.filename().string();
      std::ifstream in(f, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      Json j;
      try {
        j = engine::ParseOrderedJsonText(ss.str());
      } catch (const std::exception& e) {
        Add(rel, "", std::string("not valid JSON: ") + e.what());
        continue;
      }
      if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array()) {
        Add(rel, "", "a replay must be an object with a \"steps\" array");
        continue;
      }
      // Splits a target such as "Canvas/Play" at its slashes and looks up each part in the names
      // of all scenes and templates together. It does not check that one object is the parent of
      // the other. The first unknown part is reported and ends the check, so a target gives at
      // most one problem.
      auto checkTarget = [&](const Json& t, const std::string& at) {
        if (!t.is_string()) return;  // a screen point
        std::string path = t.get<std::string>();
        std::size_t start = 0;
        // The comparison includes the end of the string so that the piece after a closing slash,
        // or an empty target, is looked up as well.
        while (start <= path.size()) {
          std::size_t slash = path.find('/', start);
          std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
          if (!names.contains(part)) {
            Add(rel, at, "no object named '" + part + "' in the scenes and templates");
            return;
          }
          if (slash == std::string::npos) break;
          start = slash + 1;
        }
      };
      const Json& steps = j["steps"];
      for (std::size_t i = 0; i < steps.size(); ++i) {
        const Json& s = steps[i];
        std::string sp = Ptr("/steps", i);
        if (!s.is_object()) continue;
        for (const char* key : {"tap", "press"})
          if (s.contains(key)) checkTarget(s[key], Ptr(sp, key));
        if (s.contains("drag") && s["drag"].is_object())
          for (const char* key : {"from", "to"})
            if (s["drag"].contains(key)) checkTarget(s["drag"][key], Ptr(Ptr(sp, "drag"), key));
        if (s.contains("expect") && s["expect"].is_object()) {
          const Json& e = s["expect"];
          std::string ep = Ptr(sp, "expect");
          for (const char* key : {"active", "inactive"})
            if (e.contains(key)) checkTarget(e[key], Ptr(ep, key));
          // The state only has to exist in some machine of the assets; whether the named object
          // carries that machine is not checked here.
          if (e.contains("state") && e["state"].is_object()) {
            const Json& st = e["state"];
            if (st.contains("object")) checkTarget(st["object"], Ptr(Ptr(ep, "state"), "object"));
            if (st.contains("is") && st["is"].is_string() && !states.contains(st["is"].get<std::string>()))
              Add(rel, Ptr(Ptr(ep, "state"), "is"), "no state machine has a state '" + st["is"].get<std::string>() + "'");
          }
          // The scene is given without folder and suffix: "StageScene" stands for
          // "Scenes/StageScene.scene.json".
          if (e.contains("scene") && e["scene"].is_string() &&
              !m_Scenes.contains("Scenes/" + e["scene"].get<std::string>() + ".scene.json"))
            Add(rel, Ptr(ep, "scene"), "no scene '" + e["scene"].get<std::string>() + "'");
          if (e.contains("won")) {
            // The level may be written as 3 or as "3"; both become the text 3, the form in which
            // Text returns the IDs of the table.
            std::string id = e["won"].is_string() ? e["won"].get<std::string>() : e["won"].dump();
            const Json* levels = m_Json.contains("Configs/LevelCfg.json") ? &m_Json.at("Configs/LevelCfg.json").json
                                                                          : nullptr;
            bool known = levels && levels->is_array() &&
                         std::any_of(levels->begin(), levels->end(), [&](const Json& r) { return Text(r, "ID") == id; });
            if (!known) Add(rel, Ptr(ep, "won"), "no level with ID '" + id + "'");
          }
        }
      }
    }
  }

  // Recognises a state machine by its type at any depth and takes the names of its states. A list
  // called "states" in any other object adds nothing, though it is still searched for machines
  // inside.
  static void CollectStates(const Json& v, std::set<std::string>& out) {
    if (v.is_object()) {
      if (v.contains("type") && v["type"] == "StateMachine" && v.contains("states") && v["states"].is_array())
        for (const auto& s : v["states"])
          if (s.is_object() && s.contains("name") && s["name"].is_string()) out.insert(s["name"].get<std::string>());
      for (const auto& e : v) CollectStates(e, out);
    } else if (v.is_array()) {
      for (const auto& e : v) CollectStates(e, out);
    }
  }

  // A reference, not a copy, so the options must outlive the validator.
  const ValidateOptions& m_Options;
  fs::path m_Root;
  std::unique_ptr<engine::Engine> m_Engine;
  std::set<std::string> m_Files;   // every regular file, relative
  std::set<std::string> m_Broken;  // JSON files that do not parse
  // A JSON file that parses lands in exactly one of these maps, chosen by its suffix and keyed by
  // its relative path.
  std::map<std::string, JsonFile> m_Scenes, m_Templates, m_Json;
  // Holds scenes and templates alike under their relative file names.
  std::map<std::string, FileIndex> m_Index;
  std::set<std::string> m_EventNames;
  std::map<std::string, bool> m_IsComponent;
  std::set<std::string> m_AtlasNames;
  std::set<long long> m_BagItemIds;
  std::size_t m_LevelCount = 0;
  std::vector<Problem> m_Problems;
};

}  // namespace

// The order is part of the meaning, since FindResource takes the first extension that fits. The
// list is built once, and the returned reference stays valid for the rest of the program.
const std::vector<std::string>& ResourceExtensions() {
  static const std::vector<std::string> extensions = {
      ".controller.json", ".atlas.json", ".anim.json", ".tpl.json", ".svg",  ".png",  ".wav",
      ".ogg",             ".ttf",        ".ttc",       ".otf",      ".json", ".txt", ".bytes"};
  return extensions;
}

// Writes "~" as "~0" and "/" as "~1", as JSON Pointer requires. Going through the input once,
// character by character, keeps the "~" of a fresh "~1" from being escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string EscapePointerToken(std::string_view token) {
  std::string out;
  for (char c : token) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Guesses whether a string is meant as a resource path: its first part must be a folder under the
// root. "UI/Box" is one if a folder UI exists, while "Yes/No" normally is not. Strings that start
// with a slash or "../" also count, so that CheckResourcePath gets to judge them.
bool LooksLikeResourcePath(const fs::path& root, const std::string& s) {
  auto slash = s.find('/');
  if (slash == std::string::npos || slash == 0) return s.starts_with("/") || s.starts_with("../");
  // A space marks running text, such as a sentence with a slash in it. A leading slash has been
  // decided before this point.
  if (s.find(' ') != std::string::npos) return false;
  std::error_code ec;
  std::string head = s.substr(0, slash);
  return head == ".." || fs::is_directory(root / head, ec);
}

std::vector<Problem> ValidateAssets(const ValidateOptions& options) {
  // The loaders log what they refuse; the report says it once, in its own form.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  // The temporary validator keeps a reference to the options, which the caller's object outlives.
  std::vector<Problem> problems = Validator(options).Run();
  engine::Log::SetConsoleLevel(engine::LogLevel::Info);
  return problems;
}

// Prints one line per problem, such as "Scenes/A.scene.json: /objects/0/id: duplicate id 'x'",
// then the count. The result is 0 for no problems and 1 otherwise, fit for use as an exit status.
int RunValidate(const ValidateOptions& options, std::ostream& out) {
  std::error_code ec;
  // Tested first, since a missing folder would otherwise look like an empty tree. The message
  // keeps the same three fields, with the pointer left empty, and its own count line.
  if (!fs::is_directory(options.assets, ec)) {
    out << options.assets.string() << ": : no resource folder\n1 problem\n";
    return 1;
  }
  std::vector<Problem> problems = ValidateAssets(options);
  for (const Problem& p : problems) out << p.file << ": " << p.pointer << ": " << p.problem << "\n";
  out << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace validate
