// The Java bridge, per backend: a static call with one string argument, and
// a callback of an interface proxy (the Java side calling the listener it
// holds, as a plug-in reports an ad). The JNI runs start the Java runtime
// once, with the project's jar and the tests' probe class.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/bridge/java_bridge.h"
#include "engine/bridge/jni_backend.h"
#include "engine/core/box.h"

namespace {

using namespace engine::java;

constexpr const char* kProbe = "com.zarn.test.BridgeProbe";

// Ignores the method name and arguments and only counts, which keeps the listener's own share of
// the measured time small.
class CountingListener : public JavaProxy {
 public:
  CountingListener() : JavaProxy("com.zarn.zrpluginsdk.ZRADSListener") {}
  std::any Invoke(const std::string&, Args) override {
    ++calls;
    return {};
  }
  std::atomic<long> calls{0};
};

// The probe's two methods as stand-ins.
void UseInProcess() {
  InstallBackend(nullptr);
  // Static because the registered lambdas use it after this function has returned.
  static std::shared_ptr<JavaProxy> held;
  InProcess()
      .Register(kProbe)
      .Static("Length", [](Args a) { return std::any(static_cast<std::int32_t>(engine::Unbox<std::string>(a[0]).size())); })
      .Static("Hold",
              [](Args a) {
                // any_cast needs exactly this pointer type, so the caller must convert its
                // listener to shared_ptr<JavaProxy> first. An empty argument drops the held
                // listener.
                held = a[0].has_value() ? std::any_cast<std::shared_ptr<JavaProxy>>(a[0]) : nullptr;
                return std::any();
              })
      .Static("CallHeld", [](Args a) {
        std::any unit = a[0];
        // Hold must have stored a listener before this call.
        held->Invoke("onAdLoaded", Args(&unit, 1));
        return std::any();
      });
}

bool UseJni(benchmark::State& state) {
  // Runs once per process and keeps a failure too: after a null result later JNI benchmarks are
  // skipped without another try.
  static std::shared_ptr<Backend> jni = []() -> std::shared_ptr<Backend> {
    if (!JniBackendBuiltIn()) return nullptr;
    std::string jar = BuiltJavaClassPath();
    // Swaps the file name and keeps the folder: "out/a.jar" gives "out/zarn-test.jar". Without a
    // slash, npos + 1 wraps to 0 and the bare name remains.
    std::string testJar = jar.substr(0, jar.rfind('/') + 1) + "zarn-test.jar";
    try {
      return StartJavaRuntime({.classPath = {jar, testJar}});
    } catch (const JavaException&) {
      return nullptr;
    }
  }();
  if (!jni) {
    state.SkipWithError("no JNI bridge in this build, or the Java runtime did not start");
    return false;
  }
  InstallBackend(jni);
  return true;
}

template <bool Jni>
void BM_BridgeStaticCallWithString(benchmark::State& state) {
  if constexpr (Jni) {
    if (!UseJni(state)) return;
  } else {
    UseInProcess();
  }
  JavaClass probe(kProbe);
  // Built outside the loop, so that making the string is not timed.
  const std::string unit = "rewardedvideo";
  for (auto _ : state) benchmark::DoNotOptimize(probe.CallStatic<std::int32_t>("Length", unit));
  InstallBackend(nullptr);
}

template <bool Jni>
void BM_BridgeProxyCallback(benchmark::State& state) {
  if constexpr (Jni) {
    if (!UseJni(state)) return;
  } else {
    UseInProcess();
  }
  JavaClass probe(kProbe);
  auto listener = std::make_shared<CountingListener>();
  probe.CallStatic("Hold", std::shared_ptr<JavaProxy>(listener));
  const std::string unit = "rewardedvideo";
  for (auto _ : state) probe.CallStatic("CallHeld", unit);
  // Checked after the timed loop: fewer callbacks than iterations would make the time meaningless.
  if (listener->calls.load() < static_cast<long>(state.iterations())) state.SkipWithError("callbacks were lost");
  // Must come before the backend is changed, so that the side holding the listener is the one told
  // to let go.
  probe.CallStatic("Hold", std::any());
  InstallBackend(nullptr);
}

BENCHMARK(BM_BridgeStaticCallWithString<false>)->Name("Bridge/StaticCallWithString/InProcess");
BENCHMARK(BM_BridgeStaticCallWithString<true>)->Name("Bridge/StaticCallWithString/Jni");
BENCHMARK(BM_BridgeProxyCallback<false>)->Name("Bridge/ProxyCallback/InProcess");
BENCHMARK(BM_BridgeProxyCallback<true>)->Name("Bridge/ProxyCallback/Jni");

}  // namespace
