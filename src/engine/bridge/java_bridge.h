#pragma once
// The bridge to a Java runtime: class and object proxies, static and instance
// calls and static field reads by name with boxed arguments, proxies that
// implement a Java interface, and messages sent to a named scene object.
//
// Callers use JavaClass, JavaObject and JavaProxy only; what answers them is
// a backend. The in-process backend (the one on the desktop) answers with
// native stand-ins registered under Java class names; a JNI backend can be
// installed instead without changing any caller.
//
// Boxed values: std::string, int, float, double, bool, JavaObject, a
// std::shared_ptr<JavaProxy>, or an empty box for null.

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/box.h"

namespace engine {
class Engine;
}

namespace engine::java {

// A failure on the Java side (no such class, method or field, or a throw).
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Args = std::span<const std::any>;

// ---- backend interface -------------------------------------------------------------

class ObjectImpl {
 public:
  virtual ~ObjectImpl() = default;
  virtual const std::string& className() const = 0;
  // `signature` is the JNI signature when the caller gives one, else empty.
  virtual std::any Call(const std::string& method, const std::string& signature, Args args) = 0;
};

class ClassImpl {
 public:
  virtual ~ClassImpl() = default;
  virtual std::any CallStatic(const std::string& method, Args args) = 0;
  virtual std::any GetStatic(const std::string& field) = 0;
  virtual std::shared_ptr<ObjectImpl> New(Args args) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Null when the class does not exist.
  virtual std::shared_ptr<ClassImpl> FindClass(const std::string& name) = 0;
};

// The backend in use; the in-process one until another is installed.
Backend& CurrentBackend();
void InstallBackend(std::shared_ptr<Backend> backend);

// ---- caller side ----------------------------------------------------------------------

class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<ObjectImpl> impl) : m_Impl(std::move(impl)) {}
  // `new className(args...)`.
  template <class... A>
  static JavaObject New(const std::string& className, A&&... args) {
    std::vector<std::any> boxed{std::any(std::forward<A>(args))...};
    return NewBoxed(className, boxed);
  }
  static JavaObject NewBoxed(const std::string& className, Args args);

  explicit operator bool() const { return m_Impl != nullptr; }
  const std::string& className() const;

  template <class R = void, class... A>
  R Call(const std::string& method, A&&... args) {
    std::vector<std::any> boxed{std::any(std::forward<A>(args))...};
    return Result<R>(CallBoxed(method, {}, boxed));
  }
  // With an explicit JNI method signature (for overloaded Java methods).
  template <class R = void, class... A>
  R CallWithSignature(const std::string& method, const std::string& signature, A&&... args) {
    std::vector<std::any> boxed{std::any(std::forward<A>(args))...};
    return Result<R>(CallBoxed(method, signature, boxed));
  }
  std::any CallBoxed(const std::string& method, const std::string& signature, Args args);

  ObjectImpl* impl() const { return m_Impl.get(); }

  template <class R>
  static R Result(std::any v) {
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (std::is_same_v<R, std::any>) {
      return v;
    } else {
      if (!v.has_value()) return R{};
      return Unbox<R>(v);
    }
  }

 private:
  std::shared_ptr<ObjectImpl> m_Impl;
};

class JavaClass {
 public:
  // A class that does not exist gives a proxy whose calls throw JavaException.
  explicit JavaClass(std::string name);
  const std::string& name() const { return m_Name; }
  bool exists() const { return m_Impl != nullptr; }

  template <class R = void, class... A>
  R CallStatic(const std::string& method, A&&... args) {
    std::vector<std::any> boxed{std::any(std::forward<A>(args))...};
    return JavaObject::Result<R>(CallStaticBoxed(method, boxed));
  }
  std::any CallStaticBoxed(const std::string& method, Args args);

  template <class R>
  R GetStatic(const std::string& field) {
    return JavaObject::Result<R>(GetStaticBoxed(field));
  }
  std::any GetStaticBoxed(const std::string& field);

 private:
  std::string m_Name;
  std::shared_ptr<ClassImpl> m_Impl;
};

// Implements a Java interface in C++: the Java side calls its methods by
// name. Subclasses override Invoke; it may be called on any thread.
class JavaProxy {
 public:
  explicit JavaProxy(std::string interfaceName) : m_Interface(std::move(interfaceName)) {}
  virtual ~JavaProxy() = default;
  const std::string& interfaceName() const { return m_Interface; }
  virtual std::any Invoke(const std::string& method, Args args) = 0;

 private:
  std::string m_Interface;
};

// ---- in-process backend ------------------------------------------------------------

// A native stand-in for a Java class: static methods, static fields and a
// constructor, each by name.
class NativeClass : public ClassImpl {
 public:
  using Method = std::function<std::any(Args)>;
  using Constructor = std::function<std::shared_ptr<ObjectImpl>(Args)>;

  NativeClass& Static(const std::string& name, Method m);
  NativeClass& Field(const std::string& name, std::function<std::any()> read);
  NativeClass& Ctor(Constructor c);

  std::any CallStatic(const std::string& method, Args args) override;
  std::any GetStatic(const std::string& field) override;
  std::shared_ptr<ObjectImpl> New(Args args) override;

  explicit NativeClass(std::string name) : m_Name(std::move(name)) {}

 private:
  std::string m_Name;
  std::unordered_map<std::string, Method> m_Statics;
  std::unordered_map<std::string, std::function<std::any()>> m_Fields;
  Constructor m_Ctor;
};

// A native object whose methods are registered by name.
class NativeObject : public ObjectImpl {
 public:
  using Method = std::function<std::any(Args)>;
  explicit NativeObject(std::string className) : m_Class(std::move(className)) {}
  NativeObject& Def(const std::string& name, Method m);
  const std::string& className() const override { return m_Class; }
  std::any Call(const std::string& method, const std::string& signature, Args args) override;

 private:
  std::string m_Class;
  std::unordered_map<std::string, Method> m_Methods;
};

class InProcessBackend : public Backend {
 public:
  // Registers (or replaces) a stand-in; returns it for chaining.
  NativeClass& Register(const std::string& className);
  void Unregister(const std::string& className);
  std::shared_ptr<ClassImpl> FindClass(const std::string& name) override;

 private:
  std::mutex m_Mutex;
  std::unordered_map<std::string, std::shared_ptr<NativeClass>> m_Classes;
};

// The in-process backend (also when another one is installed, so that
// stand-ins can still be registered for tests).
InProcessBackend& InProcess();

// ---- messages to scene objects ----------------------------------------------------------

// Calls `method` with the text `message` on every component of the active
// object named `objectName` that has such a method (by the type registry),
// at the start of the next frame, on the main thread. Safe from any thread.
// An unknown object or a method no component has is reported and dropped.
void SendMessage(const std::string& objectName, const std::string& method, const std::string& message);

// Delivers the queued messages now (the engine does it every frame once the
// message system is installed with InstallMessageDelivery).
void DeliverMessages();
void InstallMessageDelivery(engine::Engine& engine);

}  // namespace engine::java
