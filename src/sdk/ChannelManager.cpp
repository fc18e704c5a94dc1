/*
 * Picks a table resource by channel name, loads it, and applies single rows to scene objects.
 * ChannelName supplies the name that TableFor maps to a resource path, and such a path is what
 * Init expects. Init has to run before ApplyLink, since a row that is not found leaves the object
 * as it is. A row either puts a template instance in the object's place or adds a component class
 * to it.
 */
#include "sdk/ChannelManager.h"

#include <array>
#include <utility>

#include "engine/bridge/java_bridge.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "sdk/ChannelInfoVoCfgMgr.h"
#include "sdk/IChannelLink.h"
#include "sdk/ZRPluginSDKMgr.h"

namespace ZRChannel {

std::string ChannelManager::ChannelName() {
  try {
    return ZRPluginSDK::ZRPluginSDKMgr::ChannelName();
  } catch (const engine::java::JavaException& e) {
    engine::Log::Errorf("channel: the plug-in gives no channel name ({}); the default channel table applies",
                        e.what());
    // An empty name matches no entry in TableFor, which then returns kDefaultTable.
    return {};
  }
}

std::string_view ChannelManager::TableFor(std::string_view channelName) {
  // Names may share a table: "meizu" and "vivo" resolve to the same one as "oppo". The views point
  // at string literals, so a returned path stays valid for the whole run.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTables{{
      {"appstore", "Configs/ChannelAppStoreCfg"},
      {"googleplay", "Configs/ChannelGooglePlayCfg"},
      {"taptap", "Configs/ChannelTapTapCfg"},
      {"oppo", "Configs/ChannelOppoCfg"},
      {"meizu", "Configs/ChannelOppoCfg"},
      {"vivo", "Configs/ChannelOppoCfg"},
      {"review", "Configs/ChannelReviewNoAdsCfg"},
  }};
  for (const auto& [name, table] : kTables)
    if (name == channelName) return table;
  return kDefaultTable;
}

void ChannelManager::Init(std::string_view channelCfgPath) { ChannelInfoVoCfgMgr::SP()->Load(channelCfgPath); }

void ChannelManager::ApplyLink(std::int32_t id, engine::GameObject* data) {
  if (!data) return;
  const ChannelInfoVo* row = ChannelInfoVoCfgMgr::SP()->GetConfig(id);
  // An empty Info names neither a template nor a class, so the row is skipped without a log entry.
  if (!row || row->Info.empty()) return;
  if (row->Type == ChannelInfoVo::kReplace) {
    engine::Engine* eng = engine::Engine::TryCurrent();
    if (!eng) return;
    // For an object without a parent this is null, and the sibling order is then left alone.
    engine::Transform* parent = data->transform().parent();
    // The engine logs why a template cannot be loaded; the row is named here.
    engine::GameObject* created = eng->Instantiate(row->Info, parent);
    // The old object is destroyed only once the new one exists, so a failed load leaves the scene
    // unchanged.
    if (!created) {
      engine::Log::Errorf("channel row {}: no template \"{}\" to replace '{}' with; the object stays", id, row->Info,
                          data->name());
      return;
    }
    // Drawn where the replaced object was drawn.
    if (parent) created->transform().SetSiblingIndex(data->transform().GetSiblingIndex());
    engine::Destroy(data);
  } else if (row->Type == ChannelInfoVo::kAttach) {
    // Checked ahead of AddComponent so that an unknown name, or a type that cannot be built, is
    // logged apart from a type that AddComponent turns down.
    const engine::TypeInfo* type = engine::TypeRegistry::Global().Find(row->Info);
    if (!type || !type->factory) {
      engine::Log::Errorf("channel row {}: no component class \"{}\" to add to '{}'", id, row->Info, data->name());
      return;
    }
    engine::Component* added = data->AddComponent(row->Info);
    if (!added) {
      engine::Log::Errorf("channel row {}: \"{}\" is not a component class; nothing added to '{}'", id, row->Info,
                          data->name());
      return;
    }
    // The cast goes from Component to an unrelated interface, so it must be a dynamic_cast. A
    // class without the interface is still added but gets no settings.
    if (auto* link = dynamic_cast<IChannelLink*>(added)) link->ChannelLink(row->Others);
  }
}

}  // namespace ZRChannel
