/*
 * Connects the engine to a Java virtual machine through JNI, or, in a build without it, supplies
 * stubs that throw or report nothing. Starting or adopting a machine stores it in g_Vm; Setup then
 * caches class and method ids in g_Ids and registers the native methods, which other bridge calls
 * rely on. A call from C++ opens a local frame, converts boxed arguments to Java values, picks an
 * overload by reflection, invokes it and boxes the result. Calls from Java to a proxy come back
 * through a slot whose address the Java handler carries.
 */
#include "engine/bridge/jni_backend.h"

#ifndef ZARN_HAVE_JNI

namespace engine::java {

namespace {
// Being noreturn lets the two starters below end in this call without returning a backend pointer.
[[noreturn]] void NotBuiltIn() {
  throw JavaException(
      "this build has no JNI bridge: it was configured without a JDK (or with -DZARN_WITH_JNI=OFF); install the "
      "headless JDK (scripts/install-deps.sh with ZARN_DEPS_JDK=1) and configure again");
}
}  // namespace

// Callers can test this before starting a runtime, since both starters throw in this
// configuration.
bool JniBackendBuiltIn() { return false; }
std::string BuiltJavaClassPath() { return {}; }
std::shared_ptr<Backend> StartJavaRuntime(const JavaRuntimeOptions&) { NotBuiltIn(); }
std::shared_ptr<Backend> AdoptJavaRuntime(void*) { NotBuiltIn(); }
std::size_t JniLiveReferences() { return 0; }

}  // namespace engine::java

#else

#include <dlfcn.h>
#include <jni.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_set>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/sanitizer.h"

namespace engine::java {

namespace {

// Set once a machine has been created or adopted and not cleared again here. Env() treats null as
// "not running", and the cleanup paths test it before they touch Java.
JavaVM* g_Vm = nullptr;
// Counts global references made by MakeGlobal plus live proxy slots. It is atomic because
// references can be dropped on any thread.
std::atomic<std::ptrdiff_t> g_Live{0};

// A native thread attached by the backend is detached when it ends.
struct Attachment {
  // Stays false for a thread that Java itself started or that was attached elsewhere, so the
  // destructor detaches only what Env() attached.
  bool attached = false;
  ~Attachment() {
    if (attached && g_Vm) g_Vm->DetachCurrentThread();
  }
};
thread_local Attachment t_Attachment;

// Gives the JNIEnv of the calling thread. An env is valid on its own thread only, so each bridge
// call asks again instead of storing one. A thread the machine does not know is attached on first
// use and then stays attached until it ends, which spares later calls the cost of attaching.
JNIEnv* Env() {
  if (!g_Vm) throw JavaException("the Java runtime is not running");
  JNIEnv* env = nullptr;
  const jint r = g_Vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
  if (r == JNI_OK) return env;
  if (r == JNI_EDETACHED && g_Vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
    // Touching the thread-local here also makes sure its destructor is registered for this thread.
    t_Attachment.attached = true;
    return env;
  }
  throw JavaException("this thread cannot reach the Java runtime");
}

// Every local reference made during one bridge call goes with its frame (a
// native thread's locals would otherwise live until it detaches).
class LocalFrame {
 public:
  // 32 is the number of local references the machine guarantees room for. References made inside
  // the frame die with it, so a result has to be copied or turned into a global reference before
  // the frame closes.
  explicit LocalFrame(JNIEnv* env) : m_Env(env) {
    if (m_Env->PushLocalFrame(32) != 0) throw JavaException("java.lang.OutOfMemoryError: local references");
  }
  ~LocalFrame() { m_Env->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* m_Env;
};

using Global = std::shared_ptr<_jobject>;

// Turns a local reference into a counted, shared global one that may cross frames and threads. A
// null reference gives an empty pointer and is not counted.
Global MakeGlobal(JNIEnv* env, jobject local) {
  if (!local) return nullptr;
  jobject g = env->NewGlobalRef(local);
  if (!g) throw JavaException("java.lang.OutOfMemoryError: global references");
  ++g_Live;
  // The deleter runs on whichever thread drops the last copy, so it fetches that thread's env and
  // may attach it. Exceptions are swallowed because one leaving a shared_ptr deleter would end the
  // program; in that case the count stays as it was.
  return Global(g, [](jobject o) {
    if (!g_Vm) return;
    try {
      Env()->DeleteGlobalRef(o);
      --g_Live;
    } catch (const JavaException&) {
    }
  });
}

// ---- text: std::string is UTF-8, Java strings UTF-16 ----------------------------------

std::u16string Utf16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A bad lead byte or a sequence cut off by the end of the string yields U+FFFD and moves on
    // one byte, so decoding picks up again at the next valid lead byte.
    if (n == 0 || i + n > s.size()) {
      ++i;
    } else {
      cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
      bool ok = true;
      for (std::size_t k = 1; k < n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) ok = false;
        cp = (cp << 6) | (cc & 0x3F);
      }
      // After a bad continuation byte only the lead byte is skipped, because the byte that broke
      // the sequence may start a character of its own.
      i += ok ? n : 1;
      if (!ok || cp > 0x10FFFF) cp = 0xFFFD;
    }
    // Code points above 0xFFFF need a surrogate pair: U+1F600 minus 0x10000 is 0xF600, whose upper
    // bits (0x3D) give 0xD83D and lower ten bits (0x200) give 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// The reverse of Utf16. A high surrogate followed by a low one is joined, and ++i consumes the
// second half: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
// partner becomes U+FFFD.
std::string Utf8(const char16_t* s, std::size_t n) {
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
    else if (cp >= 0xD800 && cp < 0xE000)
      cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Goes through UTF-16 and NewString because NewStringUTF expects Java's modified UTF-8, which
// encodes the zero character and characters above 0xFFFF differently. The result is a local
// reference.
jstring NewJavaString(JNIEnv* env, const std::string& s) {
  std::u16string u = Utf16(s);
  return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

// GetStringRegion copies into our own buffer, so there is nothing to release afterwards. A null
// string reads as empty, so callers cannot tell the two apart.
std::string FromJavaString(JNIEnv* env, jstring s) {
  if (!s) return {};
  const jsize n = env->GetStringLength(s);
  std::u16string u(static_cast<std::size_t>(n), u'\0');
  env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
  return Utf8(u.data(), u.size());
}

// ---- the runtime's own classes, looked up once --------------------------------------

struct Ids {
  // These global references also keep the classes loaded, and the method ids below are valid only
  // as long as their classes are.
  Global objectClass, classClass, stringClass, methodClass, constructorClass, fieldClass, proxyClass, handlerClass;
  Global integerClass, floatClass, doubleClass, booleanClass, longClass;
  jmethodID toString, getClass, className, isPrimitive, isAssignableFrom, getMethods, getConstructors, getField,
      getClassLoader;
  jmethodID methodName, methodParams, methodReturn, methodModifiers, ctorParams, fieldType;
  jmethodID newProxy, handlerCtor;
  jmethodID intValue, floatValue, doubleValue, booleanValue, longValue;
  jmethodID integerOf, floatOf, doubleOf, booleanOf, longOf;
};
// Null until Setup has filled the core ids. Describe tests it, because an exception may occur
// while the ids are still being looked up.
Ids* g_Ids = nullptr;

void Check(JNIEnv* env);

jclass Class(const Global& g) { return static_cast<jclass>(g.get()); }

// FindClass wants slashes, as in "java/lang/String". A missing class leaves an exception pending,
// which Check turns into a JavaException before the reference is used.
Global FindGlobalClass(JNIEnv* env, const char* slashed) {
  jclass c = env->FindClass(slashed);
  Check(env);
  return MakeGlobal(env, c);
}

jmethodID Method(JNIEnv* env, const Global& cls, const char* name, const char* sig, bool isStatic = false) {
  jmethodID id = isStatic ? env->GetStaticMethodID(Class(cls), name, sig) : env->GetMethodID(Class(cls), name, sig);
  Check(env);
  return id;
}

// Calls toString on the exception, which gives its class name and message. That call may itself
// throw; the second exception is cleared so that no pending exception is left behind to disturb
// later JNI calls.
std::string Describe(JNIEnv* env, jthrowable t) {
  jobject text = g_Ids ? env->CallObjectMethod(t, g_Ids->toString) : nullptr;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "a Java exception that cannot describe itself";
  }
  return text ? FromJavaString(env, static_cast<jstring>(text)) : "a Java exception";
}

// After every call into Java: a pending exception becomes a JavaException.
void Check(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  jthrowable t = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = Describe(env, t);
  env->DeleteLocalRef(t);
  throw JavaException(text);
}

std::string ClassName(JNIEnv* env, jclass c) {
  auto name = static_cast<jstring>(env->CallObjectMethod(c, g_Ids->className));
  Check(env);
  return FromJavaString(env, name);
}

// The JNI type descriptor of a class: "I", "Ljava/lang/String;", "[I".
std::string Descriptor(JNIEnv* env, jclass c) {
  std::string name = ClassName(env, c);
  static const std::map<std::string, std::string> primitives = {
      {"int", "I"},  {"float", "F"}, {"double", "D"}, {"boolean", "Z"}, {"long", "J"},
      {"short", "S"}, {"byte", "B"},  {"char", "C"},   {"void", "V"}};
  if (auto it = primitives.find(name); it != primitives.end()) return it->second;
  for (char& ch : name)
    if (ch == '.') ch = '/';
  return name.front() == '[' ? name : "L" + name + ";";
}

// ---- the backend's objects ------------------------------------------------------------

class JniClass;
std::shared_ptr<JniClass> ClassOf(JNIEnv* env, jclass c);
std::shared_ptr<JniClass> FindJniClass(const std::string& name);

// Pairs a global reference with the JniClass that resolves its methods. The shared class pointer
// keeps the class and its method cache alive for as long as the object is.
class JniObject : public ObjectImpl {
 public:
  JniObject(Global ref, std::shared_ptr<JniClass> cls);
  const std::string& className() const override;
  std::any Call(const std::string& method, const std::string& signature, Args args) override;
  jobject ref() const { return m_Ref.get(); }

 private:
  Global m_Ref;
  std::shared_ptr<JniClass> m_Class;
};

// One boxed argument as a Java value; `descriptor` is empty for null.
struct JavaArg {
  jvalue value{};
  std::string descriptor;
  jclass cls = nullptr;  // reference arguments: the value's class
};

// A heap cell with a stable address, so that a shared_ptr can travel through Java as a plain long
// and be found again in InvokeNative.
struct ProxySlot {
  std::shared_ptr<JavaProxy> proxy;
};

// The native side of every proxy the Java side may still call: owned here
// until the runtime collects the proxy (a plug-in keeps its listener for
// the whole run).
std::mutex g_SlotsMutex;
std::unordered_set<ProxySlot*>* g_Slots = new std::unordered_set<ProxySlot*>();

// Registers the slot so that ReleaseSlot can recognise it. The slot holds a share of the proxy,
// which therefore outlives the caller's own pointer.
ProxySlot* NewSlot(std::shared_ptr<JavaProxy> proxy) {
  auto* slot = new ProxySlot{std::move(proxy)};
  std::lock_guard lock(g_SlotsMutex);
  g_Slots->insert(slot);
  ++g_Live;
  return slot;
}

// An address that is not in the set is ignored, so releasing the same slot twice in a row does not
// delete it twice. The delete comes after the lock is dropped, because destroying the proxy may
// run code that releases another slot, and the mutex is not recursive.
void ReleaseSlot(ProxySlot* slot) {
  {
    std::lock_guard lock(g_SlotsMutex);
    if (!g_Slots->erase(slot)) return;
    --g_Live;
  }
  delete slot;
}

// Converts one boxed value and records the type used to match overloads. any_cast matches the
// exact type, so a box of any type not listed, such as unsigned int, ends in the exception at the
// bottom. An empty box, an empty JavaObject and a null proxy all become Java null with an empty
// descriptor.
JavaArg ToJava(JNIEnv* env, const std::any& v) {
  JavaArg a;
  if (!v.has_value()) {
    a.value.l = nullptr;
  } else if (auto* s = std::any_cast<std::string>(&v)) {
    a.value.l = NewJavaString(env, *s);
    a.descriptor = "Ljava/lang/String;";
    a.cls = Class(g_Ids->stringClass);
  } else if (auto* c = std::any_cast<const char*>(&v)) {
    a.value.l = NewJavaString(env, *c);
    a.descriptor = "Ljava/lang/String;";
    a.cls = Class(g_Ids->stringClass);
  } else if (auto* i = std::any_cast<std::int32_t>(&v)) {
    a.value.i = *i;
    a.descriptor = "I";
  } else if (auto* f = std::any_cast<float>(&v)) {
    a.value.f = *f;
    a.descriptor = "F";
  } else if (auto* d = std::any_cast<double>(&v)) {
    a.value.d = *d;
    a.descriptor = "D";
  } else if (auto* b = std::any_cast<bool>(&v)) {
    a.value.z = *b ? JNI_TRUE : JNI_FALSE;
    a.descriptor = "Z";
  } else if (auto* l = std::any_cast<std::int64_t>(&v)) {
    a.value.j = *l;
    a.descriptor = "J";
  } else if (auto* o = std::any_cast<JavaObject>(&v)) {
    if (!*o) {
      a.value.l = nullptr;
    } else {
      // Other ObjectImpl kinds have no jobject behind them and cannot be passed to Java.
      auto* jo = dynamic_cast<JniObject*>(o->impl());
      if (!jo) throw JavaException("java.lang.IllegalArgumentException: " + o->className() + " is not a Java object");
      a.value.l = jo->ref();
      // The descriptor is that of the object's runtime class, not of a declared type. An ArrayList
      // passed to a List parameter is therefore found by assignability and not as an exact match.
      a.cls = env->GetObjectClass(jo->ref());
      a.descriptor = Descriptor(env, a.cls);
    }
  } else if (auto* p = std::any_cast<std::shared_ptr<JavaProxy>>(&v)) {
    if (!*p) {
      a.value.l = nullptr;
    } else {
      // Builds a java.lang.reflect.Proxy for the interface: "a.b.C" is looked up as "a/b/C", and
      // the proxy is defined in the interface's own class loader so that it can see that
      // interface.
      std::string iface = (*p)->interfaceName();
      for (char& ch : iface)
        if (ch == '.') ch = '/';
      jclass ic = env->FindClass(iface.c_str());
      Check(env);
      jobject loader = env->CallObjectMethod(ic, g_Ids->getClassLoader);
      Check(env);
      jobjectArray ifaces = env->NewObjectArray(1, Class(g_Ids->classClass), ic);
      Check(env);
      // The handler gets the slot's address as a long. If its constructor fails, no Java object
      // holds that address, so the slot is released here; once the handler exists, release is left
      // to ReleaseNative.
      ProxySlot* slot = NewSlot(*p);
      jobject handler = env->NewObject(Class(g_Ids->handlerClass), g_Ids->handlerCtor,
                                       static_cast<jlong>(reinterpret_cast<std::intptr_t>(slot)));
      if (env->ExceptionCheck()) {
        ReleaseSlot(slot);
        Check(env);
      }
      a.value.l = env->CallStaticObjectMethod(Class(g_Ids->proxyClass), g_Ids->newProxy, loader, ifaces, handler);
      Check(env);
      // The proxy is described by its interface and not by its generated class, so a parameter of
      // that interface type counts as an exact match.
      a.cls = ic;
      a.descriptor = "L" + iface + ";";
    }
  } else {
    throw JavaException("java.lang.IllegalArgumentException: a " + engine::BoxTypeName(v) +
                        " has no Java counterpart");
  }
  return a;
}

// Goes by the declared type: a String declared as String becomes a std::string, while one returned
// from a method declared to return Object stays a JavaObject. Other objects get a global reference
// and the JniClass of their runtime class.
std::any ObjectToAny(JNIEnv* env, jobject o, const std::string& descriptor) {
  if (!o) return {};
  if (descriptor == "Ljava/lang/String;") return FromJavaString(env, static_cast<jstring>(o));
  jclass c = env->GetObjectClass(o);
  return JavaObject(std::make_shared<JniObject>(MakeGlobal(env, o), ClassOf(env, c)));
}

// A value the Java side handed over as an Object: boxed numbers and strings
// become their C++ values.
std::any BoxedToAny(JNIEnv* env, jobject o) {
  if (!o) return {};
  auto is = [&](const Global& c) { return env->IsInstanceOf(o, Class(c)); };
  if (is(g_Ids->stringClass)) return FromJavaString(env, static_cast<jstring>(o));
  if (is(g_Ids->integerClass)) return static_cast<std::int32_t>(env->CallIntMethod(o, g_Ids->intValue));
  if (is(g_Ids->floatClass)) return static_cast<float>(env->CallFloatMethod(o, g_Ids->floatValue));
  if (is(g_Ids->doubleClass)) return static_cast<double>(env->CallDoubleMethod(o, g_Ids->doubleValue));
  if (is(g_Ids->booleanClass)) return env->CallBooleanMethod(o, g_Ids->booleanValue) == JNI_TRUE;
  if (is(g_Ids->longClass)) return static_cast<std::int64_t>(env->CallLongMethod(o, g_Ids->longValue));
  return ObjectToAny(env, o, "");
}

// Numbers and booleans need a box because a proxy call returns an Object. The remaining kinds go
// through ToJava, where they are references already, so value.l is the member that was set.
jobject AnyToBoxed(JNIEnv* env, const std::any& v) {
  if (!v.has_value()) return nullptr;
  if (auto* i = std::any_cast<std::int32_t>(&v))
    return env->CallStaticObjectMethod(Class(g_Ids->integerClass), g_Ids->integerOf, *i);
  if (auto* f = std::any_cast<float>(&v))
    return env->CallStaticObjectMethod(Class(g_Ids->floatClass), g_Ids->floatOf, static_cast<jfloat>(*f));
  if (auto* d = std::any_cast<double>(&v))
    return env->CallStaticObjectMethod(Class(g_Ids->doubleClass), g_Ids->doubleOf, *d);
  if (auto* b = std::any_cast<bool>(&v))
    return env->CallStaticObjectMethod(Class(g_Ids->booleanClass), g_Ids->booleanOf, *b ? JNI_TRUE : JNI_FALSE);
  if (auto* l = std::any_cast<std::int64_t>(&v))
    return env->CallStaticObjectMethod(Class(g_Ids->longClass), g_Ids->longOf, static_cast<jlong>(*l));
  return ToJava(env, v).value.l;
}

// A resolved method or constructor.
struct Resolved {
  jmethodID id = nullptr;
  std::string returns;  // descriptor; "V" for constructors
  bool isStatic = false;
};

// Represents one Java class and caches the overloads resolved on it. Instances must be owned by a
// shared_ptr, since New hands shared_from_this() to the objects it creates.
class JniClass : public ClassImpl, public std::enable_shared_from_this<JniClass> {
 public:
  JniClass(Global cls, std::string name) : m_Class(std::move(cls)), m_Name(std::move(name)) {}
  const std::string& name() const { return m_Name; }
  jclass cls() const { return static_cast<jclass>(m_Class.get()); }

  // The frame opens before the arguments are converted, so that it also frees the references made
  // for them. The result leaves as a C++ value or a global reference and survives the frame.
  std::any CallStatic(const std::string& method, Args args) override {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    std::vector<JavaArg> jargs = Convert(env, args);
    Resolved r = Resolve(env, method, jargs, Kind::Static);
    return Invoke(env, nullptr, r, jargs);
  }

  // JNI finds a field only by name and descriptor together, so reflection supplies the type first.
  // getField sees public fields, inherited ones included, and throws if there is none of that
  // name, which surfaces as a JavaException. Short, byte and char widen to int32.
  std::any GetStatic(const std::string& field) override {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    jobject f = env->CallObjectMethod(cls(), g_Ids->getField, NewJavaString(env, field));
    Check(env);
    auto type = static_cast<jclass>(env->CallObjectMethod(f, g_Ids->fieldType));
    Check(env);
    const std::string d = Descriptor(env, type);
    jfieldID id = env->GetStaticFieldID(cls(), field.c_str(), d.c_str());
    Check(env);
    std::any out;
    switch (d[0]) {
      case 'Z': out = env->GetStaticBooleanField(cls(), id) == JNI_TRUE; break;
      case 'I': out = static_cast<std::int32_t>(env->GetStaticIntField(cls(), id)); break;
      case 'S': out = static_cast<std::int32_t>(env->GetStaticShortField(cls(), id)); break;
      case 'B': out = static_cast<std::int32_t>(env->GetStaticByteField(cls(), id)); break;
      case 'C': out = static_cast<std::int32_t>(env->GetStaticCharField(cls(), id)); break;
      case 'F': out = static_cast<float>(env->GetStaticFloatField(cls(), id)); break;
      case 'D': out = static_cast<double>(env->GetStaticDoubleField(cls(), id)); break;
      case 'J': out = static_cast<std::int64_t>(env->GetStaticLongField(cls(), id)); break;
      default: out = ObjectToAny(env, env->GetStaticObjectField(cls(), id), d);
    }
    Check(env);
    return out;
  }

  // Objects made here have exactly this class, so the lookup that ObjectToAny does is not needed.
  std::shared_ptr<ObjectImpl> New(Args args) override {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    std::vector<JavaArg> jargs = Convert(env, args);
    Resolved r = Resolve(env, "<init>", jargs, Kind::Constructor);
    std::vector<jvalue> values = Values(jargs);
    jobject o = env->NewObjectA(cls(), r.id, values.data());
    Check(env);
    return std::make_shared<JniObject>(MakeGlobal(env, o), shared_from_this());
  }

  // An empty signature leaves the choice to Resolve. A given one, such as
  // "(ILjava/lang/String;)Z", skips overload matching: the text after ')' becomes the return type,
  // here "Z". The arguments are passed as converted, so they must already fit the named
  // parameters.
  std::any CallOn(jobject self, const std::string& method, const std::string& signature, Args args) {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    std::vector<JavaArg> jargs = Convert(env, args);
    Resolved r;
    if (signature.empty()) {
      r = Resolve(env, method, jargs, Kind::Instance);
    } else {
      r.id = env->GetMethodID(cls(), method.c_str(), signature.c_str());
      Check(env);
      r.returns = signature.substr(signature.find(')') + 1);
    }
    return Invoke(env, self, r, jargs);
  }

 private:
  enum class Kind { Static, Instance, Constructor };

  static std::vector<JavaArg> Convert(JNIEnv* env, Args args) {
    std::vector<JavaArg> out;
    out.reserve(args.size());
    for (const std::any& a : args) out.push_back(ToJava(env, a));
    return out;
  }

  // The extra zeroed element keeps data() pointing at a real element even when there are no
  // arguments. Callee parameter counts decide how many values are read, so it is not passed on.
  static std::vector<jvalue> Values(const std::vector<JavaArg>& jargs) {
    std::vector<jvalue> v;
    v.reserve(jargs.size() + 1);
    for (const auto& a : jargs) v.push_back(a.value);
    v.push_back(jvalue{});
    return v;
  }

  // The public method `name` whose parameters take the arguments: the one
  // whose parameter types are the arguments' own, else the first whose
  // parameters accept them (a subclass, an interface, null for an object).
  Resolved Resolve(JNIEnv* env, const std::string& name, const std::vector<JavaArg>& jargs, Kind kind) {
    // The key joins kind, name and argument types: an instance call to add with an int and a null
    // gives "1add(I?". A null gets "?" because the overload chosen for it may differ from the one
    // for a typed argument.
    std::string key = std::to_string(static_cast<int>(kind)) + name + "(";
    for (const auto& a : jargs) key += a.descriptor.empty() ? std::string("?") : a.descriptor;
    {
      // The lock covers only the map and not the reflection below. Two threads may therefore
      // resolve the same key at once, and the later result replaces the earlier one.
      std::lock_guard lock(m_Mutex);
      if (auto it = m_Resolved.find(key); it != m_Resolved.end()) return it->second;
    }
    LocalFrame frame(env);
    // getMethods and getConstructors list public members only; for methods that includes inherited
    // ones.
    auto list = static_cast<jobjectArray>(
        env->CallObjectMethod(cls(), kind == Kind::Constructor ? g_Ids->getConstructors : g_Ids->getMethods));
    Check(env);
    const jsize n = env->GetArrayLength(list);
    std::optional<Resolved> exact;
    // Methods that accept the arguments, with their parameter types.
    std::vector<std::pair<Resolved, std::vector<jclass>>> compatible;
    for (jsize i = 0; i < n && !exact; ++i) {
      jobject m = env->GetObjectArrayElement(list, i);
      bool isStatic = false;
      if (kind != Kind::Constructor) {
        if (FromJavaString(env, static_cast<jstring>(env->CallObjectMethod(m, g_Ids->methodName))) != name) continue;
        // Bit 0x0008 in the modifiers is Java's static flag, so a static call skips instance
        // methods and the reverse.
        isStatic = (env->CallIntMethod(m, g_Ids->methodModifiers) & 0x0008) != 0;
        if (isStatic != (kind == Kind::Static)) continue;
      }
      auto params = static_cast<jobjectArray>(
          env->CallObjectMethod(m, kind == Kind::Constructor ? g_Ids->ctorParams : g_Ids->methodParams));
      Check(env);
      if (env->GetArrayLength(params) != static_cast<jsize>(jargs.size())) continue;
      // `same` asks whether each parameter type equals the argument's own, `accepts` whether the
      // call is possible at all. With no arguments both stay true, so the method is an exact
      // match.
      bool same = true, accepts = true;
      std::string signature = "(";
      std::vector<jclass> types;
      for (std::size_t k = 0; k < jargs.size(); ++k) {
        auto p = static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(k)));
        types.push_back(p);
        const std::string d = Descriptor(env, p);
        signature += d;
        const JavaArg& a = jargs[k];
        if (d != a.descriptor) same = false;
        // Primitive descriptors have one letter, while reference descriptors are longer.
        const bool primitive = d.size() == 1;
        // Primitives must match exactly: an int argument is neither widened to long nor boxed to
        // Integer. A null has an empty descriptor, so it fails here but passes for any reference
        // type, where a.cls is null and nothing is tested.
        if (primitive) accepts = accepts && d == a.descriptor;
        else if (a.descriptor.size() == 1) accepts = false;
        else if (a.cls) accepts = accepts && env->IsAssignableFrom(a.cls, p);
      }
      if (!accepts) continue;
      Resolved r;
      r.isStatic = isStatic;
      if (kind == Kind::Constructor) {
        r.returns = "V";
      } else {
        auto ret = static_cast<jclass>(env->CallObjectMethod(m, g_Ids->methodReturn));
        Check(env);
        r.returns = Descriptor(env, ret);
      }
      // Parameter descriptors gathered in the loop plus the return type form the full JNI
      // signature, for example "(ILjava/lang/String;)V".
      signature += ")" + r.returns;
      r.id = kind == Kind::Static ? env->GetStaticMethodID(cls(), name.c_str(), signature.c_str())
                                  : env->GetMethodID(cls(), name.c_str(), signature.c_str());
      Check(env);
      if (same) exact = r;
      else compatible.emplace_back(r, std::move(types));
    }
    if (!exact && compatible.empty()) {
      std::string wanted;
      for (const auto& a : jargs) wanted += a.descriptor.empty() ? std::string("null") : a.descriptor;
      throw JavaException("java.lang.NoSuchMethodError: " + m_Name + "." + name + "(" + wanted + ")");
    }
    // The classes in `compatible` are local references of this frame, so the choice has to be made
    // before it closes.
    Resolved r = exact ? *exact : MostSpecific(env, compatible);
    std::lock_guard lock(m_Mutex);
    m_Resolved[key] = r;
    return r;
  }

  // As Java chooses among overloads: the one whose parameter types each
  // other candidate's parameters accept (Take(String) over Take(Object) for
  // null); the first when none is.
  static Resolved MostSpecific(JNIEnv* env, const std::vector<std::pair<Resolved, std::vector<jclass>>>& candidates) {
    for (const auto& [r, types] : candidates) {
      bool most = true;
      for (const auto& [other, otherTypes] : candidates)
        for (std::size_t k = 0; k < types.size() && most; ++k)
          most = env->IsAssignableFrom(types[k], otherTypes[k]) == JNI_TRUE;
      if (most) return r;
    }
    // Reached when no candidate fits under the others, as with Take(String) and Take(Integer) for
    // null. The pick then follows the order of getMethods, which Java leaves unspecified.
    return candidates.front().first;
  }

  // The first letter of the return descriptor selects the JNI call, and a null self selects its
  // static form. Short, byte and char results widen to int32, and void leaves the box empty.
  std::any Invoke(JNIEnv* env, jobject self, const Resolved& r, const std::vector<JavaArg>& jargs) {
    std::vector<jvalue> v = Values(jargs);
    const jvalue* a = v.data();
    std::any out;
    const bool st = self == nullptr;
    switch (r.returns[0]) {
      case 'V':
        st ? env->CallStaticVoidMethodA(cls(), r.id, a) : env->CallVoidMethodA(self, r.id, a);
        break;
      case 'Z':
        out = (st ? env->CallStaticBooleanMethodA(cls(), r.id, a) : env->CallBooleanMethodA(self, r.id, a)) == JNI_TRUE;
        break;
      case 'I':
        out = static_cast<std::int32_t>(st ? env->CallStaticIntMethodA(cls(), r.id, a)
                                           : env->CallIntMethodA(self, r.id, a));
        break;
      case 'S':
        out = static_cast<std::int32_t>(st ? env->CallStaticShortMethodA(cls(), r.id, a)
                                           : env->CallShortMethodA(self, r.id, a));
        break;
      case 'B':
        out = static_cast<std::int32_t>(st ? env->CallStaticByteMethodA(cls(), r.id, a)
                                           : env->CallByteMethodA(self, r.id, a));
        break;
      case 'C':
        out = static_cast<std::int32_t>(st ? env->CallStaticCharMethodA(cls(), r.id, a)
                                           : env->CallCharMethodA(self, r.id, a));
        break;
      case 'F':
        out = static_cast<float>(st ? env->CallStaticFloatMethodA(cls(), r.id, a)
                                    : env->CallFloatMethodA(self, r.id, a));
        break;
      case 'D':
        out = static_cast<double>(st ? env->CallStaticDoubleMethodA(cls(), r.id, a)
                                     : env->CallDoubleMethodA(self, r.id, a));
        break;
      case 'J':
        out = static_cast<std::int64_t>(st ? env->CallStaticLongMethodA(cls(), r.id, a)
                                           : env->CallLongMethodA(self, r.id, a));
        break;
      default: {
        // 'L' and '[' types land here. The exception check has to come before the conversion,
        // because the returned reference means nothing if the method threw.
        jobject o = st ? env->CallStaticObjectMethodA(cls(), r.id, a) : env->CallObjectMethodA(self, r.id, a);
        Check(env);
        return ObjectToAny(env, o, r.returns);
      }
    }
    Check(env);
    return out;
  }

  Global m_Class;
  std::string m_Name;
  // Guards m_Resolved only.
  std::mutex m_Mutex;
  std::map<std::string, Resolved> m_Resolved;
};

JniObject::JniObject(Global ref, std::shared_ptr<JniClass> cls) : m_Ref(std::move(ref)), m_Class(std::move(cls)) {}
const std::string& JniObject::className() const { return m_Class->name(); }
std::any JniObject::Call(const std::string& method, const std::string& signature, Args args) {
  return m_Class->CallOn(m_Ref.get(), method, signature, args);
}

// Classes by name, each looked up once. The table is never freed: its
// references live as long as the runtime.
std::mutex g_ClassesMutex;
std::map<std::string, std::shared_ptr<JniClass>>* g_Classes = nullptr;

// Returns the shared JniClass for a class, creating it on first sight. The name is read before the
// lock is taken, since that calls into Java.
std::shared_ptr<JniClass> ClassOf(JNIEnv* env, jclass c) {
  const std::string name = ClassName(env, c);
  std::lock_guard lock(g_ClassesMutex);
  auto& slot = (*g_Classes)[name];
  if (!slot) slot = std::make_shared<JniClass>(MakeGlobal(env, c), name);
  return slot;
}

// The first lock sits in its own block because ClassOf takes the same non-recursive mutex. A class
// that is not found gives null and is not remembered, so a later call searches again.
std::shared_ptr<JniClass> FindJniClass(const std::string& name) {
  {
    std::lock_guard lock(g_ClassesMutex);
    if (auto it = g_Classes->find(name); it != g_Classes->end()) return it->second;
  }
  JNIEnv* env = Env();
  LocalFrame frame(env);
  std::string slashed = name;
  for (char& ch : slashed)
    if (ch == '.') ch = '/';
  jclass c = env->FindClass(slashed.c_str());
  if (env->ExceptionCheck() || !c) {
    env->ExceptionClear();
    return nullptr;
  }
  return ClassOf(env, c);
}

class JniBackend : public Backend {
 public:
  std::shared_ptr<ClassImpl> FindClass(const std::string& name) override { return FindJniClass(name); }
};

// ---- natives of the engine's Java classes ---------------------------------------------

jobject JNICALL InvokeNative(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
  try {
    auto* slot = reinterpret_cast<ProxySlot*>(static_cast<std::intptr_t>(handle));
    std::vector<std::any> boxed;
    const jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
      jobject o = env->GetObjectArrayElement(args, i);
      boxed.push_back(BoxedToAny(env, o));
      env->DeleteLocalRef(o);
    }
    std::any result = slot->proxy->Invoke(FromJavaString(env, method), boxed);
    return AnyToBoxed(env, result);
  } catch (const std::exception& e) {
    if (!env->ExceptionCheck()) env->ThrowNew(env->FindClass("java/lang/RuntimeException"), e.what());
    return nullptr;
  }
}

void JNICALL ReleaseNative(JNIEnv*, jclass, jlong handle) {
  ReleaseSlot(reinterpret_cast<ProxySlot*>(static_cast<std::intptr_t>(handle)));
}

jstring JNICALL PersistentDataPath(JNIEnv* env, jclass) {
  return NewJavaString(env, engine::Application::persistentDataPath());
}

// Null Java strings arrive as empty ones, as FromJavaString makes no difference between them.
void JNICALL SendMessageNative(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
  SendMessage(FromJavaString(env, object), FromJavaString(env, method), FromJavaString(env, text));
}

void JNICALL QuitNative(JNIEnv*, jclass) { engine::Application::Quit(); }

// Binds the C++ functions to a class's native methods. Names and signatures in the table must
// match the Java declarations, or the machine raises NoSuchMethodError, which Check passes on.
void RegisterNatives(JNIEnv* env, const char* cls, const JNINativeMethod* methods, jint n) {
  jclass c = env->FindClass(cls);
  if (env->ExceptionCheck() || !c) {
    env->ExceptionClear();
    throw JavaException(std::string("the engine's Java classes are not on the class path: no ") + cls);
  }
  env->RegisterNatives(c, methods, n);
  Check(env);
}

// Runs its body once and afterwards returns the same backend. Both callers hold g_StartMutex,
// which keeps two threads from filling the tables together.
std::shared_ptr<Backend> Setup(JNIEnv* env) {
  static std::shared_ptr<Backend> backend;
  if (backend) return backend;
  g_Classes = new std::map<std::string, std::shared_ptr<JniClass>>();
  auto* ids = new Ids();
  ids->objectClass = FindGlobalClass(env, "java/lang/Object");
  ids->classClass = FindGlobalClass(env, "java/lang/Class");
  ids->stringClass = FindGlobalClass(env, "java/lang/String");
  ids->methodClass = FindGlobalClass(env, "java/lang/reflect/Method");
  ids->constructorClass = FindGlobalClass(env, "java/lang/reflect/Constructor");
  ids->fieldClass = FindGlobalClass(env, "java/lang/reflect/Field");
  ids->proxyClass = FindGlobalClass(env, "java/lang/reflect/Proxy");
  ids->integerClass = FindGlobalClass(env, "java/lang/Integer");
  ids->floatClass = FindGlobalClass(env, "java/lang/Float");
  ids->doubleClass = FindGlobalClass(env, "java/lang/Double");
  ids->booleanClass = FindGlobalClass(env, "java/lang/Boolean");
  ids->longClass = FindGlobalClass(env, "java/lang/Long");
  ids->toString = Method(env, ids->objectClass, "toString", "()Ljava/lang/String;");
  ids->getClass = Method(env, ids->objectClass, "getClass", "()Ljava/lang/Class;");
  ids->className = Method(env, ids->classClass, "getName", "()Ljava/lang/String;");
  ids->isPrimitive = Method(env, ids->classClass, "isPrimitive", "()Z");
  ids->isAssignableFrom = Method(env, ids->classClass, "isAssignableFrom", "(Ljava/lang/Class;)Z");
  ids->getMethods = Method(env, ids->classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
  ids->getConstructors = Method(env, ids->classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
  ids->getField = Method(env, ids->classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  ids->getClassLoader = Method(env, ids->classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  ids->methodName = Method(env, ids->methodClass, "getName", "()Ljava/lang/String;");
  ids->methodParams = Method(env, ids->methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
  ids->methodReturn = Method(env, ids->methodClass, "getReturnType", "()Ljava/lang/Class;");
  ids->methodModifiers = Method(env, ids->methodClass, "getModifiers", "()I");
  ids->ctorParams = Method(env, ids->constructorClass, "getParameterTypes", "()[Ljava/lang/Class;");
  ids->fieldType = Method(env, ids->fieldClass, "getType", "()Ljava/lang/Class;");
  ids->newProxy = Method(env, ids->proxyClass, "newProxyInstance",
                         "(Ljava/lang/ClassLoader;[Ljava/lang/Class;Ljava/lang/reflect/InvocationHandler;)Ljava/lang/Object;",
                         true);
  ids->intValue = Method(env, ids->integerClass, "intValue", "()I");
  ids->floatValue = Method(env, ids->floatClass, "floatValue", "()F");
  ids->doubleValue = Method(env, ids->doubleClass, "doubleValue", "()D");
  ids->booleanValue = Method(env, ids->booleanClass, "booleanValue", "()Z");
  ids->longValue = Method(env, ids->longClass, "longValue", "()J");
  ids->integerOf = Method(env, ids->integerClass, "valueOf", "(I)Ljava/lang/Integer;", true);
  ids->floatOf = Method(env, ids->floatClass, "valueOf", "(F)Ljava/lang/Float;", true);
  ids->doubleOf = Method(env, ids->doubleClass, "valueOf", "(D)Ljava/lang/Double;", true);
  ids->booleanOf = Method(env, ids->booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;", true);
  ids->longOf = Method(env, ids->longClass, "valueOf", "(J)Ljava/lang/Long;", true);
  // Published only now that toString is known, so Describe can use it from here on. The handler's
  // ids are added later through `ids`, which is the same object.
  g_Ids = ids;

  static const JNINativeMethod handler[] = {
      {const_cast<char*>("invokeNative"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
       reinterpret_cast<void*>(&InvokeNative)},
      {const_cast<char*>("releaseNative"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&ReleaseNative)},
  };
  // The handler's natives are registered before its constructor id is stored, so they are bound
  // before ToJava can create a proxy.
  RegisterNatives(env, "com/zarn/engine/bridge/NativeProxyHandler", handler, 2);
  ids->handlerClass = FindGlobalClass(env, "com/zarn/engine/bridge/NativeProxyHandler");
  ids->handlerCtor = Method(env, ids->handlerClass, "<init>", "(J)V");
  static const JNINativeMethod player[] = {
      {const_cast<char*>("persistentDataPath"), const_cast<char*>("()Ljava/lang/String;"),
       reinterpret_cast<void*>(&PersistentDataPath)},
      {const_cast<char*>("sendMessage"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&SendMessageNative)},
      {const_cast<char*>("quit"), const_cast<char*>("()V"), reinterpret_cast<void*>(&QuitNative)},
  };
  RegisterNatives(env, "com/zarn/engine/ZarnPlayer", player, 3);
  backend = std::make_shared<JniBackend>();
  return backend;
}

std::mutex g_StartMutex;

}  // namespace

bool JniBackendBuiltIn() { return true; }

std::string BuiltJavaClassPath() { return ZARN_JAVA_JAR; }

// With a machine already running, the options are ignored and the existing backend is returned.
// Otherwise the options become command-line style texts, the library is loaded and the machine
// created. The calling thread is attached by that creation and not by Env().
std::shared_ptr<Backend> StartJavaRuntime(const JavaRuntimeOptions& options) {
  std::lock_guard lock(g_StartMutex);
  if (g_Vm) return Setup(Env());
  std::vector<std::string> texts;
  std::string classPath;
  // Entries are joined with colons: "a.jar" and "b.jar" give "a.jar:b.jar".
  for (const auto& p : options.classPath) classPath += (classPath.empty() ? "" : ":") + p;
  texts.push_back("-Djava.class.path=" + classPath);
  for (const auto& p : options.properties) texts.push_back("-D" + p);
  // The game keeps its own handling of the terminal's signals.
  texts.push_back("-Xrs");
  // A crash report of the runtime goes to the temporary folder, not into
  // whatever folder the game was started from.
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  // The machine replaces %p with its process id. Without a usable temporary folder the option is
  // left out and the default location applies.
  if (!ec) texts.push_back("-XX:ErrorFile=" + (tmp / "zarn-java-error-%p.log").string());
  // The options point into the strings of `texts`, so they are collected only after the last text
  // is added; growing the vector later could move the strings and leave the pointers dangling.
  std::vector<JavaVMOption> vmOptions;
  for (auto& t : texts) vmOptions.push_back({t.data(), nullptr});
  JavaVMInitArgs init{};
  init.version = JNI_VERSION_1_8;
  init.nOptions = static_cast<jint>(vmOptions.size());
  init.options = vmOptions.data();
  // An option the machine does not know makes creation fail instead of being dropped silently.
  init.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  JavaVM* vm = nullptr;
  // The runtime's library is opened only here, when a Java runtime is asked
  // for: linked into the executable, it cost every run of the game some
  // megabytes of memory whether the bridge was used or not.
  void* jvm = dlopen(ZARN_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  if (!jvm) throw JavaException(std::string("the Java runtime did not start: ") + dlerror());
  using CreateJavaVM = jint (*)(JavaVM**, void**, void*);
  auto create = reinterpret_cast<CreateJavaVM>(dlsym(jvm, "JNI_CreateJavaVM"));
  if (!create)
    throw JavaException(std::string("the Java runtime did not start: ") + ZARN_JVM_LIBRARY + " has no JNI_CreateJavaVM");
  const jint r = create(&vm, reinterpret_cast<void**>(&env), &init);
  if (r != JNI_OK) throw JavaException("the Java runtime did not start (JNI_CreateJavaVM returned " + std::to_string(r) + ")");
  // Stored only after success, so a failed creation leaves g_Vm null and a later call takes the
  // starting path again.
  g_Vm = vm;
  return Setup(env);
}

// Uses a machine that something else created. The first one wins: if g_Vm is set already, the
// pointer passed in is ignored. With a null pointer and no machine running, Env() throws.
std::shared_ptr<Backend> AdoptJavaRuntime(void* javaVM) {
  std::lock_guard lock(g_StartMutex);
  if (!g_Vm) g_Vm = static_cast<JavaVM*>(javaVM);
  return Setup(Env());
}

// Does not drop to zero after Setup, because the class references in g_Ids and g_Classes are kept.
// Look for leaks by comparing two readings.
std::size_t JniLiveReferences() { return static_cast<std::size_t>(g_Live.load()); }

}  // namespace engine::java

#if ZARN_ADDRESS_SANITIZER
// Under the address sanitizer the Java runtime's own allocations (its code
// cache, its threads' tables, the inflaters of the jars it reads), kept
// until the process ends, are not leaks of the game's.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this function by its unmangled name. Each line hides leaks whose
  // allocation stack passes through a matching library.
  return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}
#endif

#endif
