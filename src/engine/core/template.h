#pragma once
// Templates: a tree of objects stored as JSON, instantiated as often as
// needed. The file holds {"root": <object>}; see docs/scene-format.md.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Template {
 public:
  Template(std::string path, nlohmann::json root) : m_Path(std::move(path)), m_Root(std::move(root)) {}
  const std::string& path() const { return m_Path; }
  const nlohmann::json& root() const { return m_Root; }

 private:
  std::string m_Path;
  nlohmann::json m_Root;
};

}  // namespace engine
