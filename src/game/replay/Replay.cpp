/*
 * Turns replay JSON into checked steps and plays them against a running engine. Load reads the
 * text and passes the parsed tree to Parse, which builds the steps through ReadStep and its small
 * readers; bad input leaves as an exception, so a partly read replay is not returned. ReplayRunner
 * then works through the steps from a per-frame hook: Advance goes on until a step has to wait,
 * Evaluate judges expectations, and Fail or Finish ends the run. The step index, the started flag
 * and the wait marks carry a step from one frame to the next.
 */
#include "game/replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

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

// Steps are counted from 0 in code and from 1 in messages: index 0 of "a.json" gives "a.json: step
// 1".
std::string Where(const std::string& file, std::size_t index) { return file + ": step " + std::to_string(index + 1); }

// Does not return, so the readers below can use a value right after its check without an else
// branch.
[[noreturn]] void Refuse(const std::string& where, const std::string& problem) {
  throw std::runtime_error(where + ": " + problem);
}

// Whether `j` nests arrays and objects deeper than `limit` (the outermost
// container is level 1), found without recursing: a tree built in code has
// not been through the file parser's check.
bool DeeperThan(const nlohmann::json& j, int limit) {
  // Containers still to visit, each with its own level. Scalars are not pushed since they add no
  // level: for [[1]] and limit 1 the inner array is pushed with level 2, and the answer is true.
  std::vector<std::pair<const nlohmann::json*, int>> stack;
  if (j.is_structured()) stack.emplace_back(&j, 1);
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (depth > limit) return true;
    for (const nlohmann::json& child : *node)
      if (child.is_structured()) stack.emplace_back(&child, depth + 1);
  }
  return false;
}

// A value as written, for messages: whole when short, cut when long (and
// never printed when too deep to print without recursing that deep).
std::string Shown(const nlohmann::json& j) {
  // Has to come before dump(), which recurses once per level of nesting.
  if (DeeperThan(j, engine::kMaxJsonDepth)) return "(nested too deep to show)";
  std::string text = j.dump();
  // 117 characters and three dots keep the cut text at 120.
  if (text.size() > 120) text = text.substr(0, 117) + "...";
  return text;
}

// The index of the step in whose text the nesting first goes beyond `limit`
// levels (the replay object is level 1, "steps" level 2), read from the text
// alone; nothing when it is not inside a step.
std::optional<std::size_t> StepTooDeep(std::string_view text, int limit) {
  // A small scanner is used because there is no tree when the parser has refused the text. It
  // tracks only strings, nesting, the latest key of the outermost object and commas between steps.
  int depth = 0;
  bool inString = false, escaped = false;
  std::string string, key;
  bool afterKey = false;  // the next value is the value of `key`
  bool inSteps = false;
  std::size_t step = 0;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash is taken as it is, so an escaped quote does not end the
      // string.
      if (escaped) {
        escaped = false;
        string += c;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      } else {
        string += c;
      }
      // Brackets, colons and commas inside a string must not reach the switch, or they would
      // change the depth or the step count.
      continue;
    }
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    // Worked out before afterKey is cleared, so it holds only for the first token after the colon.
    // Whitespace was skipped above and leaves the flag alone.
    const bool valueOfSteps = afterKey && depth == 1 && key == "steps";
    afterKey = false;
    switch (c) {
      case '"':
        inString = true;
        string.clear();
        break;
      case ':':
        // Only keys of the outermost object count; a "steps" key inside a step is not mistaken for
        // the list.
        if (depth == 1) {
          key = string;
          afterKey = true;
        }
        break;
      case '[':
      case '{':
        ++depth;
        if (c == '[' && valueOfSteps) {
          inSteps = true;
          step = 0;
        }
        // With limit 3, {"steps":[{"a":1},[[1]]]} reaches depth 4 at the innermost bracket. One
        // comma was seen at depth 2 by then, so the result is index 1, the second step. Depth 2 is
        // the list itself and belongs to no step.
        if (depth > limit) return inSteps && depth > 2 ? std::optional<std::size_t>(step) : std::nullopt;
        break;
      case ']':
      case '}':
        // Tested before the depth drops: a bracket closing at depth 2 ends the list, and later
        // values of the replay object are not taken for steps.
        if (depth == 2) inSteps = false;
        if (depth > 0) --depth;
        break;
      case ',':
        if (depth == 2 && inSteps) ++step;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

// A count of frames: a whole number from `min` up, within an int.
int Frames(const nlohmann::json& j, const char* key, int min, const std::string& where) {
  // The key must be known to exist first, because operator[] on a const json object has no defined
  // result for a missing key.
  if (!j.contains(key)) Refuse(where, std::string("missing \"") + key + "\"");
  const nlohmann::json& v = j[key];
  const std::string name = std::string("\"") + key + "\"";
  if (!v.is_number()) Refuse(where, name + " must be a whole number, not " + Shown(v));
  // Checked as a double and converted last, since converting a double outside the range of int is
  // undefined. 3.0 is accepted and 2.5 refused; 2147483647 is the largest count that passes.
  const double d = v.get<double>();
  if (v.is_number_float() && d != std::floor(d)) Refuse(where, name + " must be a whole number, not " + Shown(v));
  if (d < min) Refuse(where, name + " must be at least " + std::to_string(min) + ", not " + Shown(v));
  if (d > std::numeric_limits<int>::max()) Refuse(where, name + " " + Shown(v) + " is beyond the range of frames");
  return static_cast<int>(d);
}

// A duration in seconds of game time: 0 or more.
float Seconds(const nlohmann::json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) Refuse(where, std::string("missing \"") + key + "\"");
  const nlohmann::json& v = j[key];
  const std::string name = std::string("\"") + key + "\"";
  if (!v.is_number()) Refuse(where, name + " must be a number of seconds, not " + Shown(v));
  const double d = v.get<double>();
  if (d < 0) Refuse(where, name + " must be 0 or more, not " + Shown(v));
  // NaN passes the test for negative values, as comparisons with it are false, and is caught here.
  // The upper bound keeps the narrowing to float within range.
  if (!std::isfinite(d) || d > std::numeric_limits<float>::max())
    Refuse(where, name + " " + Shown(v) + " is beyond the range of seconds");
  return static_cast<float>(d);
}

std::string Text(const nlohmann::json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) Refuse(where, std::string("missing \"") + key + "\"");
  const nlohmann::json& v = j[key];
  // The type is tested first, as get<std::string>() throws its own error for other types, one
  // without the step's place in the file.
  if (!v.is_string() || v.get<std::string>().empty())
    Refuse(where, std::string("\"") + key + "\" must be a non-empty text, not " + Shown(v));
  return v.get<std::string>();
}

// Every key of the object `j` is one of `keys`.
void OnlyKeys(const nlohmann::json& j, std::initializer_list<std::string_view> keys, const std::string& what,
              const std::string& where) {
  for (auto& [k, v] : j.items()) {
    (void)v;
    // Makes a misspelled optional key an error: "frame" in a drag is refused instead of quietly
    // leaving the default length in force.
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) Refuse(where, "unknown key \"" + k + "\" in " + what);
  }
}

// Sets exactly one of the two fields, the object for a text and the point for a pair of numbers.
// Advance relies on this, taking the point if there is one and the object name otherwise.
Target ReadTarget(const nlohmann::json& j, const std::string& where) {
  Target t;
  auto coordinate = [&](const nlohmann::json& c) {
    const double d = c.get<double>();
    // The bound is applied before narrowing to float; NaN needs the isfinite test because it would
    // pass the comparison.
    if (!std::isfinite(d) || std::fabs(d) > 1e7) Refuse(where, "screen point coordinate " + Shown(c) + " is out of range");
    return static_cast<float>(d);
  };
  if (j.is_string() && !j.get<std::string>().empty()) {
    t.object = j.get<std::string>();
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    t.point = engine::Vec2{coordinate(j[0]), coordinate(j[1])};
  } else {
    Refuse(where, "a target is an object name or path, or a screen point [x, y]");
  }
  return t;
}

// The keys that name a step's action; "device" is absent as it only modifies one. ReadStep's last
// branch treats whatever is left as "expect", so a new entry needs a branch of its own there, and
// a place in the message that lists the kinds.
constexpr std::string_view kKinds[] = {"tap", "press", "release", "drag", "wait", "expect"};

Step ReadStep(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object() || j.empty()) Refuse(where, "a step is an object such as {\"tap\": \"Door\"}");
  // Refused ahead of Shown, so that the step's text is the real one and not the placeholder for
  // values nested too deep.
  if (DeeperThan(j, engine::kMaxJsonDepth))
    Refuse(where, "nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
  Step s;
  s.text = Shown(j);
  std::string kind;
  for (auto& [key, v] : j.items()) {
    (void)v;
    // Skipped here, so it neither counts as the action nor clashes with it; its value is checked
    // once the action is known.
    if (key == "device") continue;
    if (std::find(std::begin(kKinds), std::end(kKinds), key) == std::end(kKinds))
      Refuse(where, "unknown step \"" + key + "\"");
    if (!kind.empty()) Refuse(where, "a step does one thing, not both \"" + kind + "\" and \"" + key + "\"");
    kind = key;
  }
  if (kind.empty()) Refuse(where, "a step needs one of tap, press, release, drag, wait, expect");
  if (j.contains("device")) {
    const auto& d = j["device"];
    if (!d.is_string() || (d != "finger" && d != "mouse")) Refuse(where, "\"device\" is \"finger\" or \"mouse\"");
    if (kind == "wait" || kind == "expect") Refuse(where, "\"device\" belongs to input steps only");
    // Stays unset when "device" is missing, which leaves the choice to Advance and the screen it
    // runs on.
    s.mouse = d == "mouse";
  }
  const nlohmann::json& v = j[kind];
  if (kind == "tap") {
    s.kind = Step::Kind::Tap;
    s.at = ReadTarget(v, where);
  } else if (kind == "press") {
    s.kind = Step::Kind::Press;
    s.at = ReadTarget(v, where);
  } else if (kind == "release") {
    // Only the boolean matches: json does not treat the number 1 as equal to true. The target
    // stays empty, so Advance looks up no object for a release.
    if (v != true) Refuse(where, "a release is {\"release\": true}");
    s.kind = Step::Kind::Release;
  } else if (kind == "drag") {
    if (!v.is_object()) Refuse(where, "\"drag\" is {\"from\": ..., \"to\": ..., \"frames\": n}");
    OnlyKeys(v, {"from", "to", "frames"}, "\"drag\"", where);
    s.kind = Step::Kind::Drag;
    if (!v.contains("from")) Refuse(where, "missing \"from\"");
    if (!v.contains("to")) Refuse(where, "missing \"to\"");
    s.at = ReadTarget(v["from"], where);
    s.to = ReadTarget(v["to"], where);
    // A drag takes 10 frames unless told otherwise, and at least 1.
    s.frames = v.contains("frames") ? Frames(v, "frames", 1, where) : 10;
  } else if (kind == "wait") {
    // Exactly one key is allowed, so frames and seconds cannot be combined. A wait of 0 frames is
    // valid and ends in the frame it begins.
    if (!v.is_object() || v.size() != 1 || !(v.contains("frames") || v.contains("seconds")))
      Refuse(where, "\"wait\" is {\"frames\": n} or {\"seconds\": s}");
    if (v.contains("frames")) {
      s.kind = Step::Kind::WaitFrames;
      s.frames = Frames(v, "frames", 0, where);
    } else {
      s.kind = Step::Kind::WaitSeconds;
      s.seconds = Seconds(v, "seconds", where);
    }
  } else {
    if (!v.is_object()) Refuse(where, "\"expect\" is an object");
    s.kind = Step::Kind::Expect;
    // Without "within" the deadline is the starting time itself, so the check must hold in the
    // frame where the step begins.
    s.within = v.contains("within") ? Seconds(v, "within", where) : 0;
    std::string check;
    for (auto& [key, value] : v.items()) {
      (void)value;
      // A modifier like "device" above: it may stand beside the one check but is not a check, so
      // {"within": 2} alone is refused below.
      if (key == "within") continue;
      if (key != "active" && key != "inactive" && key != "state" && key != "won" && key != "scene")
        Refuse(where, "\"expect\" needs one of active, inactive, state, won, scene; \"" + key + "\" is no check");
      if (!check.empty()) Refuse(where, "an expectation checks one thing, not both \"" + check + "\" and \"" + key + "\"");
      check = key;
    }
    if (check.empty()) Refuse(where, "\"expect\" needs one of active, inactive, state, won, scene");
    if (check == "active") {
      s.check = Step::Check::Active;
      s.subject = Text(v, "active", where);
    } else if (check == "inactive") {
      s.check = Step::Check::Inactive;
      s.subject = Text(v, "inactive", where);
    } else if (check == "state") {
      const auto& st = v["state"];
      if (!st.is_object()) Refuse(where, "\"state\" is {\"object\", \"machine\", \"is\"}");
      OnlyKeys(st, {"object", "machine", "is"}, "\"state\"", where);
      s.check = Step::Check::State;
      s.subject = Text(st, "object", where);
      s.machine = st.contains("machine") ? Text(st, "machine", where) : std::string();
      s.value = Text(st, "is", where);
    } else if (check == "won") {
      s.check = Step::Check::Won;
      s.subject = Text(v, "won", where);
    } else {
      s.check = Step::Check::Scene;
      if (!v["scene"].is_string()) Refuse(where, "\"scene\" must be a scene name, not " + Shown(v["scene"]));
      s.subject = v["scene"].get<std::string>();  // "" is the empty scene of a bare engine
    }
  }
  return s;
}

}  // namespace

Replay Replay::Parse(const nlohmann::json& j, const std::string& file) {
  if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array())
    throw std::runtime_error(file + ": a replay is an object with a \"steps\" array");
  for (auto& [k, v] : j.items()) {
    (void)v;
    if (k != "name" && k != "steps" && k != "seed") throw std::runtime_error(file + ": unknown key \"" + k + "\"");
  }
  Replay r;
  r.file = file;
  // The file name stands in when the replay has no name of its own.
  r.name = file;
  if (j.contains("name")) {
    if (!j["name"].is_string())
      throw std::runtime_error(file + ": \"name\" must be a text, not " + Shown(j["name"]));
    r.name = j["name"].get<std::string>();
  }
  if (j.contains("seed")) {
    const auto& seed = j["seed"];
    // Read as 64 bits before narrowing, so 4294967296 is refused instead of wrapping to 0.
    // Negative and fractional numbers fail the type test.
    if (!seed.is_number_unsigned() || seed.get<std::uint64_t>() > 0xFFFFFFFFu)
      throw std::runtime_error(file + ": \"seed\" is a whole number from 0 to 4294967295");
    r.seed = seed.get<std::uint32_t>();
  }
  // Steps are read in file order and the first bad one throws, so its number is the one reported.
  for (std::size_t i = 0; i < j["steps"].size(); ++i) r.steps.push_back(ReadStep(j["steps"][i], Where(file, i)));
  return r;
}

Replay Replay::Load(const std::string& path) {
  const std::string text = engine::Resources::ReadFile(path);  // "cannot open <path>"
  nlohmann::json j;
  try {
    j = engine::ParseJsonText(text);
  } catch (const engine::JsonTextError& e) {
    // Too deep a step is named, as every other bad step is.
    if (auto step = StepTooDeep(text, engine::kMaxJsonDepth)) throw std::runtime_error(Where(path, *step) + ": " + e.what());
    // Reached for text that is malformed without being too deep, and for excess depth outside the
    // steps, where there is no step to name.
    throw std::runtime_error(path + ": " + e.what());
  }
  return Parse(j, path);
}

// ---- runner -------------------------------------------------------------------

ReplayRunner::ReplayRunner(engine::Engine& engine, Replay replay) : m_Engine(engine), m_Replay(std::move(replay)) {
  // After the frame's updates: a check that follows a scene change sees the
  // new scene's objects started, and input handed over here goes out at the
  // start of the next frame.
  m_Hook = engine.AddHook(engine::Engine::Phase::Render, [this] { Advance(); });
  // Every replay draws the same random numbers each time it is played.
  engine::Random::Of(engine).Seed(m_Replay.seed);
}

// The hook holds a pointer to this runner, so it has to go before the runner does. The engine must
// therefore outlive the runner.
ReplayRunner::~ReplayRunner() { m_Engine.RemoveHook(m_Hook); }

// Judges the check once, without waiting, and changes nothing in the runner. `found` is filled
// whatever the result and becomes the reason in the failure message if time runs out.
bool ReplayRunner::Evaluate(const Step& s, std::string& found) const {
  switch (s.check) {
    case Step::Check::Active:
    case Step::Check::Inactive: {
      engine::GameObject* go = engine::ScriptedInput::FindObject(s.subject);
      // An object that is not found counts as not active, so an "inactive" check passes for it.
      // The State check below treats the same case as a failure.
      bool active = go && go->activeInHierarchy();
      found = active ? "it is active" : "it is not active";
      // Comparing with the wanted value serves both checks: for Inactive the right side is false,
      // so active == false gives true.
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
      // No level data is read as locked, and Type 2 as won.
      found = !level ? "the level is locked" : level->Type == 2 ? "it is won" : "it is open, not won";
      return level && level->Type == 2;
    }
    case Step::Check::Scene:
      found = "the scene is '" + m_Engine.activeScene().name() + "'";
      return m_Engine.activeScene().name() == s.subject;
  }
  return false;
}

// Must run while m_Index still points at the failing step, as both its number and its text go into
// the message. A result looks like: a.json: step 3 {"tap":"Door"}: no active object 'Door'.
void ReplayRunner::Fail(const std::string& why) {
  m_Failure = Where(m_Replay.file, m_Index) + " " + m_Replay.steps[m_Index].text + ": " + why;
  engine::Log::Errorf("Replay failed: {}", m_Failure);
  Finish(Status::Failed);
}

// Leaving Running is what stops the replay: the hook stays installed until destruction, but
// Advance returns at once from then on. The quit request is made for passed and failed runs alike,
// and only here, so the option must be set before the replay ends.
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
  // Finished steps are followed by the next one in the same frame, so a row of checks that already
  // hold costs no extra frames. The loop is left when a step has to wait or fails.
  while (m_Index < m_Replay.steps.size()) {
    const Step& s = m_Replay.steps[m_Index];
    // True only on a step's first visit. Input is sent and deadlines are set then; doing so again
    // each frame would repeat the input and push the deadline away.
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
          // Empty for a screen point and for a release, which have no object to look up.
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
        // 0 stands for "not seen idle yet". If input is first idle in frame 40, the mark becomes
        // 40 and the step ends in frame 41.
        if (m_IdleFrame == 0) m_IdleFrame = frame;
        done = frame > m_IdleFrame;
        break;
      case Step::Kind::WaitFrames:
        // A wait of 3 frames begun in frame 100 ends in frame 103.
        if (starting) m_WaitUntilFrame = frame + static_cast<std::uint64_t>(s.frames);
        done = frame >= m_WaitUntilFrame;
        break;
      case Step::Kind::WaitSeconds:
        if (starting) m_WaitUntilTime = now + s.seconds;
        // The small tolerance keeps float rounding in the game time from costing one more frame. A
        // wait of 0.5 begun at 2.0 ends in the first frame at about 2.49999 or later.
        done = now >= m_WaitUntilTime - 1e-5f;
        break;
      case Step::Kind::Expect: {
        if (starting) m_WaitUntilTime = now + s.within;
        std::string found;
        // Evaluated before the deadline is looked at, so the condition may still come true in the
        // last frame, and a check with no time allowed gets its one try.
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
    // The next step must count as new and find no idle mark from this one. The wait marks need no
    // reset, as the steps that use them set them on starting.
    m_StepStarted = false;
    m_IdleFrame = 0;
  }
  // Reached when no step is left, which for an empty list is the first call.
  Finish(Status::Passed);
}

}  // namespace replay
