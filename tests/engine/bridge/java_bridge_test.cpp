// The Java bridge on its in-process backend: static calls and fields,
// objects, interface proxies called back from another thread, and messages
// to named scene objects.

#include <gtest/gtest.h>

#include <thread>

#include "engine/bridge/java_bridge.h"
#include "engine/core/type_registry.h"
#include "support/test_host.h"

using namespace engine;
using namespace engine::java;
using testing_support::TestHost;

namespace {

class Listener : public JavaProxy {
 public:
  Listener() : JavaProxy("com.example.Listener") {}
  std::vector<std::string> calls;
  std::mutex mutex;
  std::any Invoke(const std::string& method, Args args) override {
    std::lock_guard lock(mutex);
    calls.push_back(method + "(" + Unbox<std::string>(args[0]) + ")");
    return {};
  }
};

struct BridgeTest : ::testing::Test {
  void SetUp() override {
    InProcess()
        .Register("com.example.Sdk")
        .Field("version", [] { return std::any(std::string("1.2")); })
        .Static("Add", [](Args a) { return std::any(Unbox<int>(a[0]) + Unbox<int>(a[1])); })
        .Static("Start",
                [this](Args a) {
                  listener = std::any_cast<std::shared_ptr<JavaProxy>>(a[1]);
                  auto wrapper = std::make_shared<NativeObject>("com.example.Wrapper");
                  wrapper->Def("IsReady", [name = Unbox<std::string>(a[0])](Args b) {
                    return std::any(Unbox<std::string>(b[0]) == name);
                  });
                  return std::any(JavaObject(wrapper));
                });
  }
  void TearDown() override { InProcess().Unregister("com.example.Sdk"); }
  std::shared_ptr<JavaProxy> listener;
};

TEST_F(BridgeTest, StaticCallsFieldsAndReturnedObjectsWork) {
  JavaClass sdk("com.example.Sdk");
  ASSERT_TRUE(sdk.exists());
  EXPECT_EQ(sdk.GetStatic<std::string>("version"), "1.2");
  EXPECT_EQ(sdk.CallStatic<int>("Add", 2, 3), 5);
  auto proxy = std::make_shared<Listener>();
  JavaObject wrapper = sdk.CallStatic<JavaObject>("Start", std::string("banner"), std::shared_ptr<JavaProxy>(proxy));
  ASSERT_TRUE(wrapper);
  EXPECT_TRUE(wrapper.Call<bool>("IsReady", std::string("banner")));
  EXPECT_FALSE(wrapper.Call<bool>("IsReady", std::string("video")));
}

TEST_F(BridgeTest, MissingClassesMethodsAndFieldsThrowJavaExceptions) {
  JavaClass none("com.example.Missing");
  EXPECT_FALSE(none.exists());
  EXPECT_THROW(none.CallStatic("Anything"), JavaException);
  JavaClass sdk("com.example.Sdk");
  EXPECT_THROW(sdk.CallStatic("Nope"), JavaException);
  EXPECT_THROW(sdk.GetStatic<int>("nope"), JavaException);
  EXPECT_THROW(JavaObject().Call("x"), JavaException);
}

TEST_F(BridgeTest, ProxyReceivesCallsFromAnotherThread) {
  auto proxy = std::make_shared<Listener>();
  JavaClass("com.example.Sdk").CallStatic<JavaObject>("Start", std::string("u"), std::shared_ptr<JavaProxy>(proxy));
  std::thread t([this] {
    std::vector<std::any> args{std::any(std::string("u"))};
    listener->Invoke("onAdLoaded", args);
  });
  t.join();
  EXPECT_EQ(proxy->calls, (std::vector<std::string>{"onAdLoaded(u)"}));
}

class Receiver : public Component {
 public:
  std::vector<std::string> got;
  void OnSubmit(std::string id) { got.push_back("submit " + id); }
};

TEST(SendMessage, CallsTheMethodOnTheNamedObjectOnTheMainThreadNextFrame) {
  TestHost host;
  TypeRegistry::Global().Register<Receiver, Component>("Receiver").Method("OnSubmit", &Receiver::OnSubmit);
  InstallMessageDelivery(host.engine());
  auto& r = GameObject::Create("ZRDialogManager")->AddComponent<Receiver>();
  std::thread t([] { SendMessage("ZRDialogManager", "OnSubmit", "7"); });
  t.join();
  EXPECT_TRUE(r.got.empty());
  host.Step();
  EXPECT_EQ(r.got, (std::vector<std::string>{"submit 7"}));
  SendMessage("Nobody", "OnSubmit", "1");
  SendMessage("ZRDialogManager", "OnMissing", "1");
  host.Step();
  EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "no active object 'Nobody'"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "has no component with a method OnMissing"));
}

}  // namespace
