/*
 * Receives the ad callbacks that a plug-in makes on its Java listener interface and passes them to
 * the game's listener. Invoke picks the callback by name, checks the argument count, unboxes the
 * values and makes the matching call on the listener ZRPluginSDKMgr currently returns. Calls that
 * do not fit are answered with a JavaException.
 */
#include "sdk/Android/ZRADSListener.h"

#include "engine/core/box.h"
#include "sdk/Android/Utils.h"
#include "sdk/IZRADSListener.h"
#include "sdk/ZRPluginSDKMgr.h"

namespace ZRPluginSDK::Android {

namespace {

void Arity(const std::string& method, engine::java::Args args, std::size_t n) {
  if (args.size() != n)
    throw engine::java::JavaException("java.lang.IllegalArgumentException: " + method + " takes " +
                                      std::to_string(n) + " argument(s), got " + std::to_string(args.size()));
}

// Relies on Arity having run first, so that the index is in range.
std::string Text(const std::string& method, engine::java::Args args, std::size_t i) {
  try {
    return engine::Unbox<std::string>(args[i]);
  } catch (const engine::BoxError& e) {
    throw engine::java::JavaException("java.lang.IllegalArgumentException: " + method + ": " + e.what());
  }
}

}  // namespace

ZRADSListener::ZRADSListener() : JavaProxy(Utils::ZRADSListenerClassName) {}

std::any ZRADSListener::Invoke(const std::string& method, engine::java::Args args) {
  // Fetched anew on each callback, so a change of listener takes effect with the next one. With no
  // listener set, the name and argument count are still checked, but text arguments are not
  // unboxed and the event is dropped.
  IZRADSListener* listener = ZRPluginSDKMgr::ADSListener();
  if (method == "onAdLoaded") {
    Arity(method, args, 1);
    if (listener) listener->onAdLoaded(Text(method, args, 0));
  } else if (method == "onAdFailedToLoad") {
    Arity(method, args, 2);
    if (listener) listener->onAdFailedToLoad(Text(method, args, 0), Text(method, args, 1));
  } else if (method == "onAdStarted") {
    Arity(method, args, 1);
    if (listener) listener->onAdStarted(Text(method, args, 0));
  } else if (method == "onAdOpened") {
    Arity(method, args, 1);
    if (listener) listener->onAdOpened(Text(method, args, 0));
  } else if (method == "onAdClosed") {
    Arity(method, args, 1);
    if (listener) listener->onAdClosed(Text(method, args, 0));
  } else if (method == "onAdLeftApplication") {
    Arity(method, args, 1);
    if (listener) listener->onAdLeftApplication(Text(method, args, 0));
  } else if (method == "onAdRewarded") {
    Arity(method, args, 3);
    // Unboxed ahead of the listener test, so an amount of the wrong type throws even when nobody
    // listens.
    float amount = 0;
    try {
      amount = engine::Unbox<float>(args[2]);
    } catch (const engine::BoxError& e) {
      throw engine::java::JavaException("java.lang.IllegalArgumentException: onAdRewarded: " + std::string(e.what()));
    }
    if (listener) listener->onAdRewarded(Text(method, args, 0), Text(method, args, 1), amount);
  } else if (method == "onAdCompleted") {
    Arity(method, args, 1);
    if (listener) listener->onAdCompleted(Text(method, args, 0));
  } else {
    throw engine::java::JavaException("java.lang.NoSuchMethodError: " + interfaceName() + "." + method);
  }
  return {};
}

}  // namespace ZRPluginSDK::Android
