#include "engine/core/type_registry.h"

#include "engine/core/game_object.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (auto it = t->fields.find(n); it != t->fields.end()) return &it->second;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (auto it = t->methods.find(n); it != t->methods.end()) return &it->second;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Emplace(const std::string& name, std::type_index type) {
  // Registering again (a second engine in the same process) refreshes the
  // entry in place so that pointers to it stay valid.
  auto& slot = m_ByName[name];
  if (!slot) slot = std::make_unique<TypeInfo>();
  slot->name = name;
  slot->type = type;
  m_ByType[type] = slot.get();
  return *slot;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = m_ByName.find(std::string(name));
  return it == m_ByName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::string_view module, std::string_view name) const {
  const TypeInfo* t = Find(name);
  return t && t->module == module ? t : nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = m_ByType.find(type);
  return it == m_ByType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& object) const { return Find(std::type_index(typeid(object))); }

std::unique_ptr<Object> TypeRegistry::Create(std::string_view name) const {
  const TypeInfo* t = Find(name);
  if (!t || !t->factory) return nullptr;
  return t->factory();
}

std::any TypeRegistry::Invoke(Object& target, std::string_view method, std::span<const std::any> args) const {
  const TypeInfo* t = TypeOf(target);
  const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
  if (!m)
    throw BoxError("type " + (t ? t->name : std::string(typeid(target).name())) + " has no method '" +
                   std::string(method) + "'");
  try {
    return m->invoke(target, args);
  } catch (const BoxError& e) {
    throw BoxError(t->name + "." + std::string(method) + ": " + e.what());
  }
}

bool TypeRegistry::HasMethod(const Object& target, std::string_view method) const {
  const TypeInfo* t = TypeOf(target);
  return t && t->FindMethod(method);
}

void RegisterCoreTypes(TypeRegistry& r) {
  r.Register<Component>("Component");
  r.Register<Transform, Component>("Transform");
}

}  // namespace engine
