#pragma once
// Records raises of the framework bus as text, "tag(arg,...)", so that a test
// can compare the sequence of events a flow raised.

#include <any>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "framework/ZREventManager.h"

namespace testing_support {

// One argument as text: bools, 32-bit integers and sprites by value, anything
// else as "?".
inline std::string DescribeArg(const std::any& a) {
  if (auto* b = std::any_cast<bool>(&a)) return *b ? "true" : "false";
  if (auto* n = std::any_cast<std::int32_t>(&a)) return std::to_string(*n);
  if (auto* s = std::any_cast<std::shared_ptr<engine::Sprite>>(&a)) return *s ? "sprite" : "null sprite";
  return "?";
}

// Every raise of `tags` from now on is appended to `out`; `owner` is the
// registrations' target on the bus.
inline void RecordRaises(const std::vector<std::string>& tags, std::vector<std::string>& out, const void* owner) {
  for (const std::string& tag : tags)
    Zarn::ZREventManager::SP()->AddEvent(
        tag,
        Zarn::ZREventHandler::FromCallable([&out](const std::string& t, std::span<const std::any> args) {
          std::string line = t + "(";
          for (std::size_t i = 0; i < args.size(); ++i) line += (i ? "," : "") + DescribeArg(args[i]);
          out.push_back(line + ")");
        }),
        owner);
}

}  // namespace testing_support
