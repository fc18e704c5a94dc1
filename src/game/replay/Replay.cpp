#include "game/replay/Replay.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/EXUserDataManager.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/fsm/state_machine.h"
#include "engine/ui/scripted_input.h"

namespace replay {

namespace {

std::string Where(const std::string& file, std::size_t index) { return file + ": step " + std::to_string(index + 1); }

Target ReadTarget(const nlohmann::json& j, const std::string& where) {
  Target t;
  if (j.is_string() && !j.get<std::string>().empty()) {
    t.object = j.get<std::string>();
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    t.point = engine::Vec2{j[0].get<float>(), j[1].get<float>()};
  } else {
    throw std::runtime_error(where + ": a target is an object name or path, or a screen point [x, y]");
  }
  return t;
}

template <class T>
T Need(const nlohmann::json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) throw std::runtime_error(where + ": missing \"" + key + "\"");
  try {
    return j.at(key).get<T>();
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error(where + ": \"" + key + "\" has the wrong type");
  }
}

Step ReadStep(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object() || j.empty()) throw std::runtime_error(where + ": a step is an object such as {\"tap\": \"Door\"}");
  Step s;
  s.text = j.dump();
  if (j.contains("device")) {
    const auto& d = j["device"];
    if (!d.is_string() || (d != "finger" && d != "mouse"))
      throw std::runtime_error(where + ": \"device\" is \"finger\" or \"mouse\"");
    s.mouse = d == "mouse";
  }
  for (auto& [key, v] : j.items()) {
    (void)v;
    if (key != "tap" && key != "press" && key != "release" && key != "drag" && key != "wait" && key != "expect" &&
        key != "device")
      throw std::runtime_error(where + ": unknown step \"" + key + "\"");
  }
  if (j.contains("tap")) {
    s.kind = Step::Kind::Tap;
    s.at = ReadTarget(j["tap"], where);
  } else if (j.contains("press")) {
    s.kind = Step::Kind::Press;
    s.at = ReadTarget(j["press"], where);
  } else if (j.contains("release")) {
    s.kind = Step::Kind::Release;
  } else if (j.contains("drag")) {
    const auto& d = j["drag"];
    if (!d.is_object()) throw std::runtime_error(where + ": \"drag\" is {\"from\": ..., \"to\": ..., \"frames\": n}");
    s.kind = Step::Kind::Drag;
    s.at = ReadTarget(Need<nlohmann::json>(d, "from", where), where);
    s.to = ReadTarget(Need<nlohmann::json>(d, "to", where), where);
    s.frames = d.contains("frames") ? Need<int>(d, "frames", where) : 10;
    if (s.frames < 1) throw std::runtime_error(where + ": \"frames\" must be at least 1");
  } else if (j.contains("wait")) {
    const auto& w = j["wait"];
    if (w.is_object() && w.contains("frames")) {
      s.kind = Step::Kind::WaitFrames;
      s.frames = Need<int>(w, "frames", where);
    } else if (w.is_object() && w.contains("seconds")) {
      s.kind = Step::Kind::WaitSeconds;
      s.seconds = Need<float>(w, "seconds", where);
    } else {
      throw std::runtime_error(where + ": \"wait\" is {\"frames\": n} or {\"seconds\": s}");
    }
  } else if (j.contains("expect")) {
    const auto& e = j["expect"];
    if (!e.is_object()) throw std::runtime_error(where + ": \"expect\" is an object");
    s.kind = Step::Kind::Expect;
    s.within = e.contains("within") ? Need<float>(e, "within", where) : 0;
    if (e.contains("active")) {
      s.check = Step::Check::Active;
      s.subject = Need<std::string>(e, "active", where);
    } else if (e.contains("inactive")) {
      s.check = Step::Check::Inactive;
      s.subject = Need<std::string>(e, "inactive", where);
    } else if (e.contains("state")) {
      const auto& st = e["state"];
      if (!st.is_object()) throw std::runtime_error(where + ": \"state\" is {\"object\", \"machine\", \"is\"}");
      s.check = Step::Check::State;
      s.subject = Need<std::string>(st, "object", where);
      s.machine = st.contains("machine") ? Need<std::string>(st, "machine", where) : std::string();
      s.value = Need<std::string>(st, "is", where);
    } else if (e.contains("won")) {
      s.check = Step::Check::Won;
      s.subject = Need<std::string>(e, "won", where);
    } else if (e.contains("scene")) {
      s.check = Step::Check::Scene;
      s.subject = Need<std::string>(e, "scene", where);
    } else {
      throw std::runtime_error(where + ": \"expect\" needs one of active, inactive, state, won, scene");
    }
  }
  return s;
}

}  // namespace

Replay Replay::Parse(const nlohmann::json& j, const std::string& file) {
  if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array())
    throw std::runtime_error(file + ": a replay is an object with a \"steps\" array");
  Replay r;
  r.file = file;
  r.name = j.value("name", file);
  if (j.contains("seed")) {
    const auto& seed = j["seed"];
    if (!seed.is_number_unsigned() || seed.get<std::uint64_t>() > 0xFFFFFFFFu)
      throw std::runtime_error(file + ": \"seed\" is a whole number from 0 to 4294967295");
    r.seed = seed.get<std::uint32_t>();
  }
  for (std::size_t i = 0; i < j["steps"].size(); ++i) r.steps.push_back(ReadStep(j["steps"][i], Where(file, i)));
  return r;
}

Replay Replay::Load(const std::string& path) {
  nlohmann::json j;
  try {
    j = engine::ParseJsonText(engine::Resources::ReadFile(path));
  } catch (const engine::JsonTextError& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  return Parse(j, path);
}

// ---- runner -------------------------------------------------------------------

ReplayRunner::ReplayRunner(engine::Engine& engine, Replay replay) : m_Engine(engine), m_Replay(std::move(replay)) {
  m_Hook = engine.AddHook(engine::Engine::Phase::Triggers, [this] { Advance(); });
  // Every replay draws the same random numbers each time it is played.
  engine::Random::Of(engine).Seed(m_Replay.seed);
}

ReplayRunner::~ReplayRunner() { m_Engine.RemoveHook(m_Hook); }

bool ReplayRunner::Evaluate(const Step& s, std::string& found) const {
  switch (s.check) {
    case Step::Check::Active:
    case Step::Check::Inactive: {
      engine::GameObject* go = engine::ScriptedInput::FindObject(s.subject);
      bool active = go && go->activeInHierarchy();
      found = active ? "it is active" : "it is not active";
      return active == (s.check == Step::Check::Active);
    }
    case Step::Check::State: {
      engine::GameObject* go = engine::ScriptedInput::FindObject(s.subject);
      if (!go) {
        found = "no active object '" + s.subject + "'";
        return false;
      }
      engine::StateMachine* m = engine::StateMachine::Find(*go, s.machine);
      if (!m) {
        found = "no state machine '" + s.machine + "' on it";
        return false;
      }
      found = "its state is '" + m->activeStateName() + "'";
      return m->activeStateName() == s.value;
    }
    case Step::Check::Won: {
      auto level = EXUserDataManager::SP()->GetLevelData(s.subject);
      found = !level ? "the level is locked" : level->Type == 2 ? "it is won" : "it is open, not won";
      return level && level->Type == 2;
    }
    case Step::Check::Scene:
      found = "the scene is '" + m_Engine.activeScene().name() + "'";
      return m_Engine.activeScene().name() == s.subject;
  }
  return false;
}

void ReplayRunner::Fail(const std::string& why) {
  m_Failure = Where(m_Replay.file, m_Index) + " " + m_Replay.steps[m_Index].text + ": " + why;
  engine::Log::Errorf("Replay failed: {}", m_Failure);
  Finish(Status::Failed);
}

void ReplayRunner::Finish(Status s) {
  m_Status = s;
  if (s == Status::Passed) engine::Log::Infof("Replay passed: {} ({} steps)", m_Replay.name, m_Replay.steps.size());
  if (m_QuitWhenDone) m_Engine.RequestQuit();
}

void ReplayRunner::Advance() {
  if (m_Status != Status::Running) return;
  auto& input = m_Engine.GetSystem<engine::ScriptedInput>();
  const auto frame = m_Engine.frameCount();
  const float now = m_Engine.time().time;
  while (m_Index < m_Replay.steps.size()) {
    const Step& s = m_Replay.steps[m_Index];
    const bool starting = !m_StepStarted;
    m_StepStarted = true;
    using engine::ScriptedInput;
    auto target = [](const Target& t) { return t.point ? ScriptedInput::At(*t.point) : ScriptedInput::Named(t.object); };
    const bool mouse = s.mouse.value_or(!m_Engine.input().TouchSupported());
    auto device = mouse ? ScriptedInput::Device::Mouse : ScriptedInput::Device::Finger;
    bool done = false;
    switch (s.kind) {
      case Step::Kind::Tap:
      case Step::Kind::Press:
      case Step::Kind::Release:
      case Step::Kind::Drag:
        if (starting) {
          if (s.at.object.size() && !ScriptedInput::FindObject(s.at.object)) {
            Fail("no active object '" + s.at.object + "'");
            return;
          }
          if (s.kind == Step::Kind::Tap) input.Tap(target(s.at), device);
          else if (s.kind == Step::Kind::Press) input.Press(target(s.at), device);
          else if (s.kind == Step::Kind::Release) input.Release(device);
          else input.Drag(target(s.at), target(s.to), s.frames, device);
        }
        // The last of the input goes out in the frame that finds the script
        // idle and is handled in that frame's updates: the step ends a frame later.
        if (!input.Idle()) return;
        if (m_IdleFrame == 0) m_IdleFrame = frame;
        done = frame > m_IdleFrame;
        break;
      case Step::Kind::WaitFrames:
        if (starting) m_WaitUntilFrame = frame + static_cast<std::uint64_t>(std::max(0, s.frames));
        done = frame >= m_WaitUntilFrame;
        break;
      case Step::Kind::WaitSeconds:
        if (starting) m_WaitUntilTime = now + s.seconds;
        done = now >= m_WaitUntilTime - 1e-5f;
        break;
      case Step::Kind::Expect: {
        if (starting) m_WaitUntilTime = now + s.within;
        std::string found;
        if (Evaluate(s, found)) {
          done = true;
        } else if (now >= m_WaitUntilTime - 1e-5f) {
          Fail(found);
          return;
        }
        break;
      }
    }
    if (!done) return;
    ++m_Index;
    m_StepStarted = false;
    m_IdleFrame = 0;
  }
  Finish(Status::Passed);
}

}  // namespace replay
