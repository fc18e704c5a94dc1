#pragma once
// The desktop plug-in's ads: the wrapper object "InitAds" returns, built from
// the ads configuration text (format: docs/plugins.md). Loads finish after
// the unit's delay on the plug-in's own thread, which makes every callback
// to the listener; the fill rate decides which loads fill, spread evenly
// over the loads of the unit. DesktopAdsView draws the units in the game.
//
// The Java calls and the view run on the main thread; the callback thread
// only finishes loads and calls the listener. The unit table is locked.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/bridge/java_bridge.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "platform/desktop/DesktopCallbackThread.h"

namespace Zarn {

struct DesktopAdUnitConfig {
  enum class Kind { Banner, Interstitial, Rewarded };
  Kind kind = Kind::Banner;
  double loadDelay = 1;  // seconds of real time
  double fillRate = 1;   // share of loads that fill, 0 to 1
  bool permission = true;
  engine::Vec2 size{640, 100};  // banners, in design pixels
  float seconds = 5;             // full-screen ads: how long one runs
  float reward = 1;              // rewarded videos: the amount reported
};

struct DesktopAdsConfig {
  std::map<std::string, DesktopAdUnitConfig> units;

  // Throws std::runtime_error naming the problem.
  static DesktopAdsConfig Parse(const std::string& text);
  // The unit `name`, or the one `name` without a "-zh" suffix names.
  const DesktopAdUnitConfig* Find(const std::string& name) const;
};

class DesktopAds : public engine::java::ObjectImpl {
 public:
  static constexpr const char* kClassName = "com.zarn.zrpluginsdk.ZRADSWrapper";

  DesktopAds(DesktopAdsConfig config, float scaleFactor, std::shared_ptr<engine::java::JavaProxy> listener);
  ~DesktopAds() override;

  const std::string& className() const override;
  std::any Call(const std::string& method, const std::string& signature, engine::java::Args args) override;

  // What the view draws this frame (main thread).
  struct Banner {
    std::string name;
    engine::Vec2 sizePx;
    bool placed = false;  // false: the unit's default place
    std::int32_t x = 0, y = 0;  // pixels from the top-left corner
    bool rect = false;          // the default place: banners at the bottom, others in the middle
  };
  struct FullScreen {
    std::string name;
    bool rewarded = false;
    float remaining = 0;
  };
  std::vector<Banner> VisibleBanners() const;
  std::optional<FullScreen> Showing() const;
  float scaleFactor() const { return m_ScaleFactor; }

  // Runs the full-screen ad's countdown; at its end the ad finishes watched.
  void Advance(float dt);
  // Ends the full-screen ad: watched to the end, or closed early.
  void EndFullScreen(bool watched);
  // Stops the callback thread; nothing is reported after it.
  void Stop();

  std::thread::id callbackThread() const { return m_Thread.id(); }

 private:
  struct Unit {
    const DesktopAdUnitConfig* cfg = nullptr;  // null: not in the configuration
    bool loading = false, loaded = false, visible = false, placed = false;
    std::int32_t x = 0, y = 0;
    std::optional<engine::Vec2> customSizePx;
    int loads = 0;
  };
  void Report(const std::string& method, std::vector<std::any> args, double delay = 0);
  void Create(const std::string& name);
  void Load(const std::string& name);
  void Show(const std::string& name);

  DesktopAdsConfig m_Config;
  float m_ScaleFactor;
  std::shared_ptr<engine::java::JavaProxy> m_Listener;
  mutable std::mutex m_Mutex;
  std::map<std::string, Unit> m_Units;
  // Main thread only.
  std::optional<FullScreen> m_Showing;
  DesktopCallbackThread m_Thread;  // last: stopped first, while the rest still exists
};

}  // namespace Zarn
