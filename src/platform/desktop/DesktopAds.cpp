/*
 * Simulates an ad plug-in: Call receives method names with boxed arguments, changes a table of
 * units kept by name, and answers through callbacks to a listener. A unit has to be created before
 * it can load. A loaded banner that has been shown appears in VisibleBanners, while a loaded unit
 * of another kind occupies m_Showing until Advance runs its time down or EndFullScreen closes it.
 * Load results and ad events are reported from m_Thread, not from inside the call. m_Mutex guards
 * the unit table for both threads and is released before the listener is invoked.
 */
#include "platform/desktop/DesktopAds.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/box.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace Zarn {

namespace {

using engine::java::Args;
using engine::java::JavaException;
using Kind = DesktopAdUnitConfig::Kind;

// "unit "banner" "fillRate" must be between 0 and 1"
[[noreturn]] void Bad(const std::string& where, const std::string& problem) {
  throw std::runtime_error(where + " " + problem);
}

double Number(const nlohmann::json& j, const std::string& where, double lo, double hi) {
  if (!j.is_number()) Bad(where, std::string("must be a number, not ") + j.type_name());
  const double v = j.get<double>();
  // NaN compares false with both bounds, so the range test alone would let it through. The bounds
  // themselves are accepted.
  if (!std::isfinite(v) || v < lo || v > hi)
    Bad(where, fmt::format("must be between {} and {}", lo, hi));
  return v;
}

// Starts from the struct's defaults and overwrites just the keys that are present, so {"kind":
// "banner"} alone gives a delay of 1 second and a fill rate of 1.
DesktopAdUnitConfig ParseUnit(const std::string& name, const nlohmann::json& j) {
  const std::string at = "unit \"" + name + "\"";
  if (!j.is_object()) Bad(at, std::string("must be an object, not ") + j.type_name());
  DesktopAdUnitConfig u;
  // The loop below sees only keys that exist, so a missing kind has to be caught here; otherwise
  // the unit would quietly become a banner.
  if (!j.contains("kind")) Bad(at, "has no \"kind\"");
  for (const auto& [key, value] : j.items()) {
    const std::string where = at + " \"" + key + "\"";
    if (key == "kind") {
      const std::string kind = value.is_string() ? value.get<std::string>() : "";
      if (kind == "banner") u.kind = Kind::Banner;
      else if (kind == "interstitial") u.kind = Kind::Interstitial;
      else if (kind == "rewarded") u.kind = Kind::Rewarded;
      else Bad(where, "must be \"banner\", \"interstitial\" or \"rewarded\"");
    } else if (key == "loadDelay") {
      u.loadDelay = Number(value, where, 0, 600);
    } else if (key == "fillRate") {
      u.fillRate = Number(value, where, 0, 1);
    } else if (key == "permission") {
      if (!value.is_boolean()) Bad(where, "must be true or false");
      u.permission = value.get<bool>();
    } else if (key == "size") {
      // The shape is checked before value[0] and value[1] are read, because indexing a const JSON
      // array past its end is undefined.
      if (!value.is_array() || value.size() != 2) Bad(where, "must be [width, height]");
      u.size = {static_cast<float>(Number(value[0], where, 1, 4096)),
                static_cast<float>(Number(value[1], where, 1, 4096))};
    } else if (key == "seconds") {
      u.seconds = static_cast<float>(Number(value, where, 0.1, 600));
    } else if (key == "reward") {
      u.reward = static_cast<float>(Number(value, where, 0, 1e6));
    } else {
      // Refusing unknown keys catches misspellings: "fillrate" would otherwise leave the default
      // rate in force without a word.
      Bad(at, "has an unknown key \"" + key + "\"");
    }
  }
  return u;
}

// The n-th load (from 1) fills when it brings the count of filled loads up
// to the rate's share of n, rounded up: 0.75 fills, fills, fills, fails.
bool Fills(double rate, int n) {
  // The subtraction absorbs rounding error: 100 * 0.07 comes out slightly above 7 in floating
  // point, and ceil alone would count 8. At a rate of 0.5 the counts for k = 0 to 4 are 0, 1, 1,
  // 2, 2, so loads 1 and 3 fill.
  auto filled = [rate](int k) { return static_cast<long long>(std::ceil(k * rate - 1e-9)); };
  return filled(n) > filled(n - 1);
}

// A BoxError becomes a JavaException, so a wrong argument type and an unknown method reach the
// caller as the same exception type. Index i must be in range, which AdsArity establishes
// beforehand.
std::string Text(const char* method, Args args, std::size_t i) {
  try {
    return engine::Unbox<std::string>(args[i]);
  } catch (const engine::BoxError& e) {
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + DesktopAds::kClassName + "." + method + ": " +
                        e.what());
  }
}

// Accepts exactly a std::int32_t; another integer type or a float is reported, not converted. The
// message counts arguments from 1, so i = 3 is named as argument 4.
std::int32_t Int(const char* method, Args args, std::size_t i) {
  if (!std::any_cast<std::int32_t>(&args[i]))
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + DesktopAds::kClassName + "." + method +
                        ": argument " + std::to_string(i + 1) + " is " + engine::BoxTypeName(args[i]) +
                        ", not an int");
  return std::any_cast<std::int32_t>(args[i]);
}

void AdsArity(const char* method, Args args, std::size_t n) {
  if (args.size() != n)
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + DesktopAds::kClassName + "." + method +
                        " takes " + std::to_string(n) + " argument(s), got " + std::to_string(args.size()));
}

}  // namespace

DesktopAdsConfig DesktopAdsConfig::Parse(const std::string& text) {
  nlohmann::json doc;
  try {
    doc = engine::ParseJsonText(text);
  } catch (const engine::JsonTextError& e) {
    Bad("the ads configuration is not JSON:", e.what());
  }
  if (!doc.is_object()) Bad("the ads configuration", std::string("must be a JSON object, not ") + doc.type_name());
  DesktopAdsConfig config;
  for (const auto& [key, value] : doc.items()) {
    if (key != "units") Bad("the ads configuration", "has an unknown key \"" + key + "\"");
    if (!value.is_object()) Bad("\"units\"", std::string("must be an object, not ") + value.type_name());
    for (const auto& [name, unit] : value.items()) config.units[name] = ParseUnit(name, unit);
  }
  // Catches both {} and {"units": {}}, so a parsed configuration has at least one unit.
  if (config.units.empty()) Bad("the ads configuration", "names no unit");
  return config;
}

// An exact match wins, so a unit configured as "shop-zh" is used before "shop" is tried. The
// pointer refers to an element of the map and is valid only while that element exists.
const DesktopAdUnitConfig* DesktopAdsConfig::Find(const std::string& name) const {
  auto it = units.find(name);
  if (it == units.end() && name.ends_with("-zh")) it = units.find(name.substr(0, name.size() - 3));
  return it == units.end() ? nullptr : &it->second;
}

DesktopAds::DesktopAds(DesktopAdsConfig config, float scaleFactor, std::shared_ptr<engine::java::JavaProxy> listener)
    : m_Config(std::move(config)), m_ScaleFactor(scaleFactor), m_Listener(std::move(listener)) {}

// Posted loads hold a raw this, so the thread is stopped before the members they use are
// destroyed. After an explicit Stop, this is a second call to m_Thread.Stop.
DesktopAds::~DesktopAds() { Stop(); }

void DesktopAds::Stop() { m_Thread.Stop(); }

const std::string& DesktopAds::className() const {
  static const std::string name = kClassName;
  return name;
}

// The posted task owns its listener reference, method name and arguments, so it needs nothing from
// this object when it runs.
void DesktopAds::Report(const std::string& method, std::vector<std::any> args, double delay) {
  m_Thread.Post([listener = m_Listener, method, args = std::move(args)] { listener->Invoke(method, args); }, delay);
}

// Dispatches on the method name alone and ignores the signature. Each branch checks the argument
// count before it indexes args. The two queries return a bool, the other known methods an empty
// any.
std::any DesktopAds::Call(const std::string& method, const std::string&, Args args) {
  if (method == "Create") {
    AdsArity("Create", args, 1);
    Create(Text("Create", args, 0));
  } else if (method == "CreateCustom") {
    AdsArity("CreateCustom", args, 5);
    const std::string name = Text("CreateCustom", args, 0);
    Create(name);
    // Taken only after Create has returned, since Create locks the same non-recursive mutex.
    std::lock_guard lock(m_Mutex);
    Unit& u = m_Units[name];
    u.placed = true;
    u.x = Int("CreateCustom", args, 1);
    u.y = Int("CreateCustom", args, 2);
    u.customSizePx = engine::Vec2{static_cast<float>(Int("CreateCustom", args, 3)),
                                  static_cast<float>(Int("CreateCustom", args, 4))};
  } else if (method == "LoadAds") {
    AdsArity("LoadAds", args, 1);
    Load(Text("LoadAds", args, 0));
  } else if (method == "ShowAds") {
    AdsArity("ShowAds", args, 1);
    Show(Text("ShowAds", args, 0));
  } else if (method == "HideAds") {
    AdsArity("HideAds", args, 1);
    std::lock_guard lock(m_Mutex);
    auto it = m_Units.find(Text("HideAds", args, 0));
    // The loaded flag is kept, so a later ShowAds brings the banner back without another load.
    if (it != m_Units.end()) it->second.visible = false;
  } else if (method == "AdsIsReady") {
    AdsArity("AdsIsReady", args, 1);
    std::lock_guard lock(m_Mutex);
    auto it = m_Units.find(Text("AdsIsReady", args, 0));
    return it != m_Units.end() && it->second.loaded;
  } else if (method == "ForceUpdatePosition") {
    AdsArity("ForceUpdatePosition", args, 3);
    const std::string name = Text("ForceUpdatePosition", args, 0);
    // Both coordinates are unboxed before the lookup, so an argument of the wrong type leaves the
    // unit unchanged.
    const std::int32_t x = Int("ForceUpdatePosition", args, 1), y = Int("ForceUpdatePosition", args, 2);
    std::lock_guard lock(m_Mutex);
    auto it = m_Units.find(name);
    if (it != m_Units.end()) {
      it->second.placed = true;
      it->second.x = x;
      it->second.y = y;
    }
  } else if (method == "Destory") {
    AdsArity("Destory", args, 1);
    const std::string name = Text("Destory", args, 0);
    {
      std::lock_guard lock(m_Mutex);
      // The load count goes with the entry, so a unit created again under this name starts its
      // fill pattern from the first load.
      m_Units.erase(name);
    }
    // Clearing m_Showing directly bypasses EndFullScreen, so a destroyed ad ends without
    // completed, rewarded or closed reports.
    if (m_Showing && m_Showing->name == name) m_Showing.reset();
  } else if (method == "IsPermission") {
    AdsArity("IsPermission", args, 1);
    std::lock_guard lock(m_Mutex);
    auto it = m_Units.find(Text("IsPermission", args, 0));
    return it != m_Units.end() && it->second.cfg && it->second.cfg->permission;
  } else {
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + kClassName + "." + method);
  }
  return {};
}

void DesktopAds::Create(const std::string& name) {
  const DesktopAdUnitConfig* cfg = m_Config.Find(name);
  if (!cfg) engine::Log::Warningf("desktop ads: no unit \"{}\" in the ads configuration; it never fills", name);
  std::lock_guard lock(m_Mutex);
  // Adds the unit or finds the existing one; creating a unit twice keeps its load count, placement
  // and flags. An unknown name gets an entry with a null cfg, for which Load reports a failure.
  // The pointer leads into m_Config, which must therefore stay unchanged.
  m_Units[name].cfg = cfg;
}

void DesktopAds::Load(const std::string& name) {
  std::unique_lock lock(m_Mutex);
  auto it = m_Units.find(name);
  if (it == m_Units.end() || !it->second.cfg) {
    lock.unlock();
    // std::string is spelled out because std::any would store a bare literal as a const char*.
    Report("onAdFailedToLoad", {name, std::string("no such unit")});
    return;
  }
  Unit& u = it->second;
  // One load at a time; its callback answers this request too. Any other
  // request is a fresh load, which may not fill even if the last one did.
  if (u.loading) return;
  u.loading = true;
  // The outcome is fixed at request time from the unit's running count. The loaded flag keeps its
  // old value until the task runs, so an ad that was ready stays ready during a reload.
  const bool fills = Fills(u.cfg->fillRate, ++u.loads);
  const double delay = u.cfg->loadDelay;
  lock.unlock();
  // Runs on the callback thread: the load finishes there, then is reported.
  m_Thread.Post(
      [this, name, fills] {
        {
          std::lock_guard guard(m_Mutex);
          auto unit = m_Units.find(name);
          if (unit == m_Units.end()) return;  // destroyed meanwhile
          unit->second.loading = false;
          unit->second.loaded = fills;
        }
        // The lock is released by now: a listener that asks AdsIsReady from this thread would
        // otherwise lock m_Mutex twice. It also finds the new loaded state already in place.
        std::vector<std::any> args{name};
        if (!fills) args.emplace_back(std::string("no fill"));
        m_Listener->Invoke(fills ? "onAdLoaded" : "onAdFailedToLoad", args);
      },
      delay);
}

// An unknown unit, an ad already running or a full-screen unit that is not loaded makes this
// return without a callback.
void DesktopAds::Show(const std::string& name) {
  Kind kind;
  float seconds = 0;
  {
    std::lock_guard lock(m_Mutex);
    auto it = m_Units.find(name);
    if (it == m_Units.end() || !it->second.cfg) return;
    Unit& u = it->second;
    kind = u.cfg->kind;
    if (kind == Kind::Banner) {
      u.visible = true;  // drawn once it is loaded
      return;
    }
    // One full-screen ad at a time, and only a loaded one; showing uses it up.
    if (m_Showing || !u.loaded) return;
    u.loaded = false;
    seconds = u.cfg->seconds;
  }
  m_Showing = FullScreen{name, kind == Kind::Rewarded, seconds};
  Report("onAdOpened", {name});
  Report("onAdStarted", {name});
}

std::vector<DesktopAds::Banner> DesktopAds::VisibleBanners() const {
  std::vector<Banner> out;
  std::lock_guard lock(m_Mutex);
  for (const auto& [name, u] : m_Units) {
    if (!u.cfg || u.cfg->kind != Kind::Banner || !u.visible || !u.loaded) continue;
    Banner b;
    b.name = name;
    // Configured sizes are design pixels and get scaled, 640x100 at a factor of 1.5 giving
    // 960x150; a custom size is used as it is.
    b.sizePx = u.customSizePx ? *u.customSizePx : u.cfg->size * m_ScaleFactor;
    b.placed = u.placed;
    b.x = u.x;
    b.y = u.y;
    // Banner-shaped units sit at the bottom by default, taller ones in the middle.
    b.rect = u.cfg->size.y > u.cfg->size.x / 3;
    out.push_back(b);
  }
  return out;
}

std::optional<DesktopAds::FullScreen> DesktopAds::Showing() const { return m_Showing; }

// With 5 seconds configured and dt = 0.5, the tenth call reaches 0 and ends the ad as watched.
void DesktopAds::Advance(float dt) {
  if (!m_Showing) return;
  m_Showing->remaining -= dt;
  if (m_Showing->remaining <= 0) EndFullScreen(true);
}

// The ad is copied and m_Showing cleared before anything is reported, so a second call does
// nothing and the closing reports go out once. A watched rewarded ad reports completed, rewarded
// and closed; one closed early reports rewarded as "skipped", then closed.
void DesktopAds::EndFullScreen(bool watched) {
  if (!m_Showing) return;
  const FullScreen ended = *m_Showing;
  m_Showing.reset();
  float reward = 0;
  {
    std::lock_guard lock(m_Mutex);
    auto it = m_Units.find(ended.name);
    if (it != m_Units.end() && it->second.cfg) reward = it->second.cfg->reward;
  }
  if (watched) Report("onAdCompleted", {ended.name});
  if (ended.rewarded) {
    // The third argument is a boxed float in both outcomes; a plain 0 would be boxed as an int.
    if (watched)
      Report("onAdRewarded", {ended.name, std::string("complete"), reward});
    else
      Report("onAdRewarded", {ended.name, std::string("skipped"), 0.0f});
  }
  Report("onAdClosed", {ended.name});
}

}  // namespace Zarn
