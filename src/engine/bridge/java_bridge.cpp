#include "engine/bridge/java_bridge.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine::java {

namespace {

std::mutex g_BackendMutex;
std::shared_ptr<Backend> g_Backend;

struct MessageQueue {
  std::mutex mutex;
  struct Message {
    std::string object, method, text;
  };
  std::vector<Message> pending;
};
MessageQueue& Messages() {
  static MessageQueue q;
  return q;
}

}  // namespace

InProcessBackend& InProcess() {
  static auto backend = std::make_shared<InProcessBackend>();
  return *backend;
}

Backend& CurrentBackend() {
  std::lock_guard lock(g_BackendMutex);
  if (g_Backend) return *g_Backend;
  return InProcess();
}

void InstallBackend(std::shared_ptr<Backend> backend) {
  std::lock_guard lock(g_BackendMutex);
  g_Backend = std::move(backend);
}

// ---- JavaObject / JavaClass ----------------------------------------------------------

JavaObject JavaObject::NewBoxed(const std::string& className, Args args) {
  auto cls = CurrentBackend().FindClass(className);
  if (!cls) throw JavaException("java.lang.ClassNotFoundException: " + className);
  return JavaObject(cls->New(args));
}

const std::string& JavaObject::className() const {
  static const std::string none;
  return m_Impl ? m_Impl->className() : none;
}

std::any JavaObject::CallBoxed(const std::string& method, const std::string& signature, Args args) {
  if (!m_Impl) throw JavaException("java.lang.NullPointerException: calling " + method + " on null");
  return m_Impl->Call(method, signature, args);
}

JavaClass::JavaClass(std::string name) : m_Name(std::move(name)), m_Impl(CurrentBackend().FindClass(m_Name)) {}

std::any JavaClass::CallStaticBoxed(const std::string& method, Args args) {
  if (!m_Impl) throw JavaException("java.lang.ClassNotFoundException: " + m_Name);
  return m_Impl->CallStatic(method, args);
}

std::any JavaClass::GetStaticBoxed(const std::string& field) {
  if (!m_Impl) throw JavaException("java.lang.ClassNotFoundException: " + m_Name);
  return m_Impl->GetStatic(field);
}

// ---- in-process backend -------------------------------------------------------------

NativeClass& NativeClass::Static(const std::string& name, Method m) {
  m_Statics[name] = std::move(m);
  return *this;
}
NativeClass& NativeClass::Field(const std::string& name, std::function<std::any()> read) {
  m_Fields[name] = std::move(read);
  return *this;
}
NativeClass& NativeClass::Ctor(Constructor c) {
  m_Ctor = std::move(c);
  return *this;
}

std::any NativeClass::CallStatic(const std::string& method, Args args) {
  auto it = m_Statics.find(method);
  if (it == m_Statics.end()) throw JavaException("java.lang.NoSuchMethodError: " + m_Name + "." + method);
  return it->second(args);
}

std::any NativeClass::GetStatic(const std::string& field) {
  auto it = m_Fields.find(field);
  if (it == m_Fields.end()) throw JavaException("java.lang.NoSuchFieldError: " + m_Name + "." + field);
  return it->second();
}

std::shared_ptr<ObjectImpl> NativeClass::New(Args args) {
  if (!m_Ctor) throw JavaException("java.lang.NoSuchMethodError: " + m_Name + ".<init>");
  return m_Ctor(args);
}

NativeObject& NativeObject::Def(const std::string& name, Method m) {
  m_Methods[name] = std::move(m);
  return *this;
}

std::any NativeObject::Call(const std::string& method, const std::string&, Args args) {
  auto it = m_Methods.find(method);
  if (it == m_Methods.end()) throw JavaException("java.lang.NoSuchMethodError: " + m_Class + "." + method);
  return it->second(args);
}

NativeClass& InProcessBackend::Register(const std::string& className) {
  std::lock_guard lock(m_Mutex);
  auto& slot = m_Classes[className];
  slot = std::make_shared<NativeClass>(className);
  return *slot;
}

void InProcessBackend::Unregister(const std::string& className) {
  std::lock_guard lock(m_Mutex);
  m_Classes.erase(className);
}

std::shared_ptr<ClassImpl> InProcessBackend::FindClass(const std::string& name) {
  std::lock_guard lock(m_Mutex);
  auto it = m_Classes.find(name);
  return it == m_Classes.end() ? nullptr : it->second;
}

// ---- messages -----------------------------------------------------------------------

void SendMessage(const std::string& objectName, const std::string& method, const std::string& message) {
  MessageQueue& q = Messages();
  std::lock_guard lock(q.mutex);
  q.pending.push_back({objectName, method, message});
}

void DeliverMessages() {
  std::vector<MessageQueue::Message> batch;
  {
    MessageQueue& q = Messages();
    std::lock_guard lock(q.mutex);
    batch.swap(q.pending);
  }
  TypeRegistry& registry = TypeRegistry::Global();
  for (const auto& m : batch) {
    GameObject* go = GameObject::Find(m.object);
    if (!go) {
      Log::Warningf("SendMessage: no active object '{}' for {}", m.object, m.method);
      continue;
    }
    std::vector<WeakRef<Component>> receivers;
    for (auto& c : go->components())
      if (registry.HasMethod(*c, m.method)) receivers.emplace_back(c.get());
    if (receivers.empty()) {
      Log::Warningf("SendMessage: '{}' has no component with a method {}", m.object, m.method);
      continue;
    }
    std::any arg(m.text);
    for (auto& r : receivers) {
      Component* c = r.Get();
      if (!c) continue;
      try {
        registry.Invoke(*c, m.method, std::span<const std::any>(&arg, 1));
      } catch (const BoxError& e) {
        Log::Errorf("SendMessage to '{}': {}", m.object, e.what());
      }
    }
  }
}

void InstallMessageDelivery(Engine& engine) {
  // Delivered early in the frame, before the starts and the updates.
  engine.AddHook(Engine::Phase::Triggers, [] { DeliverMessages(); });
}

}  // namespace engine::java
