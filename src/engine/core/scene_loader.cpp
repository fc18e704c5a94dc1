// Building objects from scene and template JSON.
//
// An object is {"name", "tag", "layer", "active", "hidden", "id",
// "transform": {"position", "rotation", "scale"} or "rect": {<fields of the
// registered RectTransform>}, "components": [{"type": T, "enabled": b,
// <field>: <value>, ...}], "children": [...]}. Every key is checked, so a
// misspelt field is an error rather than a silent default.

#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {
const std::unordered_set<std::string> kObjectKeys = {"name", "tag",       "layer", "active",     "hidden",
                                                     "id",   "transform", "rect",  "components", "children"};

// Children deeper than this are refused. Files cannot get near it (their JSON
// nesting is bounded when they are read); it bounds the builder's recursion
// for trees made in memory.
constexpr int kMaxObjectDepth = 128;
// Templates instantiated while another is being instantiated (from a
// component's creation hooks), one inside another, at most this deep: a
// template whose component instantiates that template again stops here.
constexpr int kMaxInstantiateNesting = 32;
int g_InstantiateNesting = 0;

struct NestingGuard {
  NestingGuard() { ++g_InstantiateNesting; }
  ~NestingGuard() { --g_InstantiateNesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

}  // namespace

struct Engine::SceneBuilder {
  Engine& engine;
  LoadContext& ctx;
  std::vector<GameObject*> created;  // file order: parents before children
  Scene* rootScene;

  template <class T>
  T Get(const nlohmann::json& j, const char* key, T fallback) {
    if (!j.contains(key)) return fallback;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      std::string problem;
      if (auto v = NumberFromJson<T>(j[key], problem)) return *v;
      ctx.Fail(std::string("key '") + key + "': " + problem);
    } else {
      try {
        return j[key].get<T>();
      } catch (const nlohmann::json::exception&) {
        ctx.Fail(std::string("key '") + key + "' has the wrong type");
      }
    }
  }

  void ReadTransform(Transform& t, const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) ctx.Fail("\"transform\" must be an object");
    for (auto& [k, v] : j.items()) {
      if (k != "position" && k != "rotation" && k != "scale") ctx.Fail("unknown transform key '" + k + "'");
      (void)v;
    }
    if (j.contains("position")) {
      ctx.where = where + " transform 'position'";
      Vec3 p;
      FieldCodec<Vec3>::Read(j["position"], p, ctx);
      t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
      ctx.where = where + " transform 'rotation'";
      t.SetLocalRotation(ReadNumber<float>(j["rotation"], ctx));
    }
    if (j.contains("scale")) {
      ctx.where = where + " transform 'scale'";
      const nlohmann::json& sj = j["scale"];
      Vec3 s = Vec3::One();
      if (sj.is_number()) {
        float k = ReadNumber<float>(sj, ctx);
        s = {k, k, 1};
      } else {
        FieldCodec<Vec3>::Read(sj, s, ctx);
        if (sj.is_array() && sj.size() == 2) s.z = 1;
      }
      t.SetLocalScale(s);
    }
    ctx.where = where;
  }

  void ReadFields(Object& target, const TypeInfo& type, const nlohmann::json& j, const std::string& where,
                  const std::unordered_set<std::string>& skip) {
    for (auto& [key, value] : j.items()) {
      if (skip.contains(key)) continue;
      const FieldInfo* f = type.FindField(key);
      ctx.where = where;
      if (!f) ctx.Fail("unknown field '" + key + "' of " + type.name);
      ctx.where = where + " field '" + key + "'";
      f->read(target, value, ctx);
    }
    ctx.where = where;
  }

  // `parentPath` is the parent's path ("Root/Panel"), empty for a root: each
  // object's path is its parent's plus its name, so the paths of a file cost
  // no more than their own length.
  GameObject* Build(const nlohmann::json& j, Transform* parent, const std::string& parentPath, int depth) {
    if (depth > kMaxObjectDepth)
      ctx.Fail("children nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!j.is_object()) ctx.Fail("an object must be a JSON object");
    std::string name = Get<std::string>(j, "name", "GameObject");
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string where = "object '" + path + "'";
    ctx.where = where;
    for (auto& [k, v] : j.items()) {
      (void)v;
      if (!kObjectKeys.contains(k)) ctx.Fail("unknown key '" + k + "'");
    }
    if (j.contains("transform") && j.contains("rect")) ctx.Fail("an object has either \"transform\" or \"rect\"");

    // The object is made dormant: no hook runs before the whole file is read.
    auto go = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject* raw = go.get();
    raw->m_PoolIndex = engine.m_Objects.size();
    engine.m_Objects.push_back(std::move(go));
    created.push_back(raw);

    std::unique_ptr<Transform> t;
    const TypeInfo* rectType = nullptr;
    if (j.contains("rect")) {
      rectType = TypeRegistry::Global().Find("RectTransform");
      if (!rectType || !rectType->factory) ctx.Fail("\"rect\" needs the UI module (no RectTransform type)");
      t.reset(dynamic_cast<Transform*>(rectType->factory().release()));
    } else {
      t = std::make_unique<Transform>();
    }
    t->m_GameObject = raw;
    raw->m_Transform = t.get();
    raw->m_Components.push_back(std::move(t));
    if (parent) {
      raw->m_Transform->m_Parent = parent;
      parent->m_Children.push_back(raw->m_Transform);
    } else {
      raw->m_Scene = rootScene;
      rootScene->m_Roots.push_back(raw);
    }
    ctx.where = where;

    raw->m_Tag = Get<std::string>(j, "tag", "Untagged");
    raw->m_Layer = Get<int>(j, "layer", 0);
    raw->m_ActiveSelf = Get<bool>(j, "active", true);
    raw->m_Flags.hidden = Get<bool>(j, "hidden", false);
    if (j.contains("id")) {
      std::string id = Get<std::string>(j, "id", "");
      if (id.empty()) ctx.Fail("an id must be a non-empty string");
      if (!ctx.ids.emplace(id, raw).second) ctx.Fail("duplicate id '" + id + "'");
    }
    if (j.contains("transform")) ReadTransform(*raw->m_Transform, j["transform"], where);
    if (rectType) {
      if (!j["rect"].is_object()) ctx.Fail("\"rect\" must be an object");
      ReadFields(*raw->m_Transform, *rectType, j["rect"], where + " rect", {});
    }

    if (j.contains("components")) {
      const auto& comps = j["components"];
      if (!comps.is_array()) ctx.Fail("\"components\" must be an array");
      for (const auto& cj : comps) {
        ctx.where = where;
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          ctx.Fail("a component must be an object with a \"type\" name");
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Global().Find(typeName);
        if (!type) ctx.Fail("unknown component type '" + typeName + "'");
        if (!type->factory) ctx.Fail("component type '" + typeName + "' cannot be created");
        std::unique_ptr<Object> o = type->factory();
        auto* c = dynamic_cast<Component*>(o.get());
        if (!c || dynamic_cast<Transform*>(c)) ctx.Fail("'" + typeName + "' is not a component type");
        o.release();
        c->m_GameObject = raw;
        raw->m_Components.push_back(std::unique_ptr<Component>(c));
        std::string cwhere = where + " component '" + typeName + "'";
        if (cj.contains("enabled")) {
          if (!cj["enabled"].is_boolean()) ctx.Fail("\"enabled\" must be true or false");
          c->m_Enabled = cj["enabled"].get<bool>();
        }
        ReadFields(*c, *type, cj, cwhere, {"type", "enabled"});
      }
    }
    if (j.contains("children")) {
      const auto& kids = j["children"];
      if (!kids.is_array()) ctx.Fail("\"children\" must be an array");
      for (const auto& kj : kids) {
        Build(kj, raw->m_Transform, path, depth + 1);
        ctx.where = where;
      }
    }
    return raw;
  }

  void Finish() {
    for (auto& fix : ctx.fixups) fix();
    ctx.fixups.clear();
  }

  // Undoes a failed load: the dormant objects never ran a hook.
  void Discard() {
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
      GameObject* g = *it;
      if (Transform* p = g->m_Transform->m_Parent) std::erase(p->m_Children, g->m_Transform);
      else if (g->m_Scene) std::erase(g->m_Scene->m_Roots, g);
      std::size_t idx = g->m_PoolIndex;
      if (idx != engine.m_Objects.size() - 1) {
        std::swap(engine.m_Objects[idx], engine.m_Objects.back());
        engine.m_Objects[idx]->m_PoolIndex = idx;
      }
      engine.m_Objects.pop_back();
    }
    created.clear();
  }
};

std::vector<GameObject*> Engine::BuildSceneObjects(const nlohmann::json& sceneJson, const std::string& file, Scene& into) {
  LoadContext ctx;
  ctx.file = file;
  ctx.resources = &m_Resources;
  SceneBuilder b{*this, ctx, {}, &into};
  try {
    if (!sceneJson.is_object() || !sceneJson.contains("objects") || !sceneJson["objects"].is_array())
      ctx.Fail("a scene must be an object with an \"objects\" array");
    for (auto& [k, v] : sceneJson.items()) {
      (void)v;
      if (k != "objects") ctx.Fail("unknown scene key '" + k + "'");
    }
    for (const auto& oj : sceneJson["objects"]) b.Build(oj, nullptr, "", 1);
    b.Finish();
  } catch (const LoadError&) {
    b.Discard();
    throw;
  } catch (const std::exception& e) {
    b.Discard();
    throw LoadError(file + ": " + e.what());
  }
  m_OrderDirty = true;
  return b.created;
}

std::vector<GameObject*> Engine::LoadSceneObjects(const nlohmann::json& sceneJson, const std::string& file) {
  auto objects = BuildSceneObjects(sceneJson, file, *m_ActiveScene);
  BringToLife(objects);
  return objects;
}

void Engine::CheckSceneObjects(const nlohmann::json& sceneJson, const std::string& file) {
  auto objects = BuildSceneObjects(sceneJson, file, *m_ActiveScene);
  LoadContext ctx;
  SceneBuilder b{*this, ctx, {}, m_ActiveScene};
  b.created = std::move(objects);
  b.Discard();
}

// Builds a template's objects dormant with `b`; on failure the objects made
// so far are discarded and the error names the template's file.
template <class Builder>
GameObject* BuildTemplateOrDiscard(Builder& b, const Template& tpl, Transform* parent, const std::string& parentPath) {
  try {
    GameObject* root = b.Build(tpl.root(), parent, parentPath, 1);
    b.Finish();
    return root;
  } catch (const LoadError&) {
    b.Discard();
    throw;
  } catch (const std::exception& e) {
    b.Discard();
    throw LoadError(tpl.path() + ": " + e.what());
  }
}

void Engine::CheckTemplate(const Template& tpl) {
  LoadContext ctx;
  ctx.file = tpl.path();
  ctx.resources = &m_Resources;
  SceneBuilder b{*this, ctx, {}, m_ActiveScene};
  BuildTemplateOrDiscard(b, tpl, nullptr, "");
  b.Discard();
}

GameObject* Engine::Instantiate(const Template& tpl, Transform* parent) {
  LoadContext ctx;
  ctx.file = tpl.path();
  ctx.resources = &m_Resources;
  if (g_InstantiateNesting >= kMaxInstantiateNesting)
    throw LoadError(tpl.path() + ": templates instantiated inside one another more than " +
                    std::to_string(kMaxInstantiateNesting) + " deep");
  NestingGuard nesting;
  std::vector<const Transform*> chain;
  for (const Transform* t = parent; t; t = t->parent()) chain.push_back(t);
  std::string parentPath;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) parentPath += (parentPath.empty() ? "" : "/") + (*it)->name();
  SceneBuilder b{*this, ctx, {}, m_ActiveScene};
  GameObject* root = BuildTemplateOrDiscard(b, tpl, parent, parentPath);
  m_OrderDirty = true;
  BringToLife(b.created);
  return root;
}

GameObject* Engine::Instantiate(std::string_view templatePath, Transform* parent) {
  auto tpl = m_Resources.Load<Template>(templatePath);
  if (!tpl) {
    Log::Errorf("Cannot instantiate '{}': {}", templatePath, m_Resources.lastError());
    return nullptr;
  }
  try {
    return Instantiate(*tpl, parent);
  } catch (const LoadError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

void Engine::LoadScene(std::string_view name) { m_PendingScene = std::string(name); }

void Engine::CompleteSceneLoad() {
  std::string name = std::move(m_PendingScene);
  m_PendingScene.clear();
  std::string path = "Scenes/" + name;
  std::string why;
  auto file = m_Resources.Locate(path, {".scene.json"}, &why);
  if (!file) {
    Log::Errorf("Cannot load scene '{}': {}", name, why);
    sceneLoadFailed.Invoke(name, why);
    return;
  }
  Scene& next = NewScene(name);
  std::vector<GameObject*> objects;
  try {
    nlohmann::json j = Resources::ReadJsonFile(*file);
    objects = BuildSceneObjects(j, path + ".scene.json", next);
  } catch (const std::exception& e) {
    // Load errors name the file already; anything else (a number the JSON
    // reader cannot hold) gets it here.
    std::string problem = dynamic_cast<const LoadError*>(&e) ? e.what() : file->string() + ": " + e.what();
    Log::Errorf("Cannot load scene '{}': {}", name, problem);
    std::erase_if(m_Scenes, [&](auto& s) { return s.get() == &next; });
    sceneLoadFailed.Invoke(name, problem);
    return;
  }
  // The old scenes go first, with their hooks; then the new objects come alive.
  Scene* previous = m_ActiveScene;
  SceneHandle prevHandle = previous->handle();
  std::vector<Scene*> old;
  for (auto& s : m_Scenes)
    if (s.get() != m_PersistentScene && s.get() != &next) old.push_back(s.get());
  for (Scene* s : old) DestroyScene(*s);
  // Objects created by the old scene's destroy hooks land in the new scene.
  m_ActiveScene = &next;
  for (Scene* s : old) {
    for (GameObject* straggler : std::vector<GameObject*>(s->m_Roots)) {
      std::erase(s->m_Roots, straggler);
      straggler->m_Scene = &next;
      next.m_Roots.push_back(straggler);
    }
    std::erase_if(m_Scenes, [&](auto& p) { return p.get() == s; });
  }
  BringToLife(objects);
  m_OrderDirty = true;
  m_ReleaseUnusedResources = true;
  activeSceneChanged.Invoke(prevHandle, next.handle());
}

}  // namespace engine
