#include "engine/core/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::int64_t> g_NextInstanceId{1};
}

Object::Object() : m_InstanceId(g_NextInstanceId.fetch_add(1)), m_Liveness(std::make_shared<detail::Liveness>()) {}

Object::~Object() { m_Liveness->alive = false; }

}  // namespace engine
