#pragma once
// The bridge's backend over JNI: a Java runtime answers every JavaClass,
// JavaObject and JavaProxy call.
//
// On the desktop the runtime is started in this process (StartJavaRuntime,
// libjvm of the JDK found at build time); on Android the platform's VM is
// handed over with AdoptJavaRuntime from JNI_OnLoad. Either way the backend
// registers the natives of the engine's Java classes (the proxy handler and
// the player class) and is then installed with InstallBackend.
//
// Argument values become Java values by their type: std::string a
// java.lang.String, int an int, float a float, double a double, bool a
// boolean, a JavaObject its object (of its class), a JavaProxy a
// java.lang.reflect.Proxy of its interface, an empty box null. The method is
// the public one of that name whose parameters take those values; its return
// type decides the result's box (java.lang.String: std::string; another
// object: a JavaObject; null: an empty box). Every Java exception becomes a
// JavaException with the exception's text.
//
// Objects are held by global references, released when the last JavaObject
// copy goes. Proxies may be called by any Java thread; a native thread that
// calls into Java is attached on its first call and detached when it ends.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/bridge/java_bridge.h"

namespace engine::java {

struct JavaRuntimeOptions {
  // Jars and folders of classes.
  std::vector<std::string> classPath;
  // System properties, "name=value".
  std::vector<std::string> properties;
};

// True when the build found a JDK and has the JNI backend.
bool JniBackendBuiltIn();

// The project's own jar as built (empty without a JDK at build time).
std::string BuiltJavaClassPath();

// Starts the Java runtime in this process (once: a second call returns the
// same backend and ignores the options). Throws JavaException naming the
// reason (built without a JDK, no libjvm, the runtime refused to start).
std::shared_ptr<Backend> StartJavaRuntime(const JavaRuntimeOptions& options);

// Takes the VM the platform created (a JavaVM*, as JNI_OnLoad receives
// it) instead of starting one.
std::shared_ptr<Backend> AdoptJavaRuntime(void* javaVM);

// Global references the backend holds now (objects, classes, cached
// lookups); proxies' native handles count as well.
std::size_t JniLiveReferences();

}  // namespace engine::java
