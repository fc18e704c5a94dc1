/*
 * Makes random mouse or touch gestures from a seed, plays them through the scripted input, and
 * converts whole runs to JSON and back. Generator::Next takes the current targets and returns one
 * gesture, a list of steps that Feed hands on in order and Describe turns into a line of text. The
 * generator's choices share one random source, so adding, removing or reordering a draw changes
 * what a seed produces from there on. ToJson and FromJson must agree on member names and shapes,
 * because the reader refuses steps with members it does not know.
 */
#include "soak/soak_input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/ui/scripted_input.h"

namespace soak {

using engine::ScriptedInput;
using engine::Vec2;

// A press or release counts as one frame, a move or wait as its own length. A press, a wait of 8
// and a release make 1 + 8 + 1 = 10.
int Gesture::Frames() const {
  int n = 0;
  for (const Step& s : steps) n += s.kind == Step::Kind::Move || s.kind == Step::Kind::Wait ? s.frames : 1;
  return n;
}

Generator::Generator(std::uint32_t seed, Screen screen) : m_Random(seed), m_Screen(screen) {}

// Points are whole pixels, so that an input file holds them exactly.
Vec2 Generator::OnScreenPoint() {
  // Values in braces are evaluated left to right, so x is drawn before y.
  return {static_cast<float>(m_Random.Range(0, m_Screen.width)), static_cast<float>(m_Random.Range(0, m_Screen.height))};
}

Vec2 Generator::Aimed(int percent) {
  // Without targets the chance is not drawn at all, so an empty list also shifts the random values
  // that follow.
  if (m_Targets.empty() || m_Random.Range(0, 100) >= percent) return Point();
  // The target is rounded before the whole-number offset is added, which keeps the point on whole
  // pixels: 100.4 with an offset of 3 gives 103. The result is not clamped, so a target near an
  // edge can yield a point off the screen.
  const Vec2 t = m_Targets[m_Random.Index(m_Targets.size())];
  // A finger lands a few pixels off the middle.
  return {std::round(t.x) + static_cast<float>(m_Random.Between(-6, 6)),
          std::round(t.y) + static_cast<float>(m_Random.Between(-6, 6))};
}

Vec2 Generator::Point() {
  // One point in ten lies up to 80 pixels beyond an edge: a finger sliding
  // off the glass, a mouse leaving the window.
  if (m_Random.Range(0, 10) != 0) return OnScreenPoint();
  Vec2 p = OnScreenPoint();
  const float beyond = static_cast<float>(m_Random.Between(1, 80));
  // Just one coordinate is pushed out and the other stays on the screen. On a screen 640 wide, 20
  // beyond gives x = -20 on the left or 660 on the right.
  switch (m_Random.Range(0, 4)) {
    case 0: p.x = -beyond; break;
    case 1: p.x = static_cast<float>(m_Screen.width) + beyond; break;
    case 2: p.y = -beyond; break;
    default: p.y = static_cast<float>(m_Screen.height) + beyond; break;
  }
  return p;
}

namespace {
// The frame count of 1 for a press or release is a filler that Gesture::Frames does not read. A
// release has no position, and Feed passes none.
Step Press(bool mouse, int finger, Vec2 at) { return {Step::Kind::Press, mouse, finger, at, 1}; }
Step Move(bool mouse, int finger, Vec2 to, int frames) { return {Step::Kind::Move, mouse, finger, to, frames}; }
Step Release(bool mouse, int finger) { return {Step::Kind::Release, mouse, finger, {}, 1}; }
Step Pause(int frames) { return {Step::Kind::Wait, false, 0, {}, frames}; }
}  // namespace

Gesture Generator::Tap() {
  const bool mouse = !m_Screen.touch;
  // Now and then a tap lands as quickly as a finger can lift, now and then
  // after a short rest.
  Gesture g{"tap", {Press(mouse, 0, Aimed(50))}};
  if (m_Random.Range(0, 3) == 0) g.steps.push_back(Pause(Frames(1, 8)));
  g.steps.push_back(Release(mouse, 0));
  return g;
}

Gesture Generator::Drag() {
  const bool mouse = !m_Screen.touch;
  Gesture g{"drag", {Press(mouse, 0, Aimed(50))}};
  // Frames serves here as a plain random count of legs, not as a duration. Later legs aim at a
  // target less often than the press does, 30 against 50 percent.
  const int legs = Frames(1, 3);
  for (int i = 0; i < legs; ++i) {
    g.steps.push_back(Move(mouse, 0, Aimed(30), Frames(1, 40)));
    if (m_Random.Range(0, 5) < 2) g.steps.push_back(Pause(Frames(1, 45)));  // held still on the way
  }
  g.steps.push_back(Release(mouse, 0));
  return g;
}

Gesture Generator::Hold() {
  const bool mouse = !m_Screen.touch;
  // The long rest sets a hold apart from a tap, whose optional rest is drawn from 1 to 8 frames.
  return {"hold", {Press(mouse, 0, Aimed(50)), Pause(Frames(10, 120)), Release(mouse, 0)}};
}

Gesture Generator::Wait() { return {"wait", {Pause(Frames(1, 120))}}; }

// Fingers are numbered from 0 and each stays down while the next one lands. Any count but 2 is
// named "three-finger", so a new count needs a name of its own.
Gesture Generator::Fingers(int count) {
  Gesture g{count == 2 ? "two-finger" : "three-finger", {}};
  for (int f = 0; f < count; ++f) {
    g.steps.push_back(Press(false, f, Aimed(50)));
    if (m_Random.Range(0, 2) == 0) g.steps.push_back(Move(false, f, Point(), Frames(1, 20)));
  }
  // The fingers lift in a random order, one of them perhaps after moving on.
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int f = 0; f < count; ++f) order[static_cast<std::size_t>(f)] = f;
  // A Fisher-Yates shuffle: each pass fixes the last open place with a pick from those still open.
  // For three fingers it picks among 3, then among 2.
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[m_Random.Index(i)]);
  for (int f : order) {
    if (m_Random.Range(0, 3) == 0) g.steps.push_back(Move(false, f, Point(), Frames(1, 20)));
    // The order holds each finger once, so every press gets its release and no finger stays down
    // into the next gesture.
    g.steps.push_back(Release(false, f));
  }
  return g;
}

// The targets are copied for Aimed to use during this gesture, replacing the previous ones. The
// limits are cumulative: a roll of 40 is a drag, and 90 is two fingers on a touch screen but
// another drag with a mouse.
Gesture Generator::Next(const std::vector<Vec2>& targets) {
  m_Targets = targets;
  const int roll = m_Random.Range(0, 100);
  if (roll < 32) return Tap();
  if (roll < 62) return Drag();
  if (roll < 72) return Hold();
  if (roll < 88) return Wait();
  if (!m_Screen.touch) return Drag();
  return Fingers(roll < 96 ? 2 : 3);
}

void Feed(ScriptedInput& input, const Gesture& gesture) {
  for (const Step& s : gesture.steps) {
    const auto device = s.mouse ? ScriptedInput::Device::Mouse : ScriptedInput::Device::Finger;
    switch (s.kind) {
      case Step::Kind::Press: input.Press(ScriptedInput::At(s.at), device, s.finger); break;
      case Step::Kind::Move: input.MoveTo(ScriptedInput::At(s.at), s.frames, device, s.finger); break;
      case Step::Kind::Release: input.Release(device, s.finger); break;
      case Step::Kind::Wait: input.Wait(s.frames); break;
    }
  }
}

namespace {

std::string Who(const Step& s) { return s.mouse ? "mouse" : fmt::format("finger {}", s.finger); }

nlohmann::json StepToJson(const Step& s) {
  nlohmann::json j;
  switch (s.kind) {
    case Step::Kind::Press: j["press"] = {s.at.x, s.at.y}; break;
    case Step::Kind::Move:
      j["move"] = {s.at.x, s.at.y};
      j["frames"] = s.frames;
      break;
    case Step::Kind::Release: j["release"] = true; break;
    // Returns before the device or finger is added, because StepFromJson refuses a wait with any
    // other member.
    case Step::Kind::Wait: return {{"wait", s.frames}};
  }
  if (s.mouse) j["device"] = "mouse";
  else j["finger"] = s.finger;
  return j;
}

// Being noreturn, it lets callers use a value straight after their check. A message reads like
// "run.json: gesture 2, step 3: unknown members".
[[noreturn]] void Refuse(const std::string& file, const std::string& where, const std::string& problem) {
  throw std::runtime_error(fmt::format("{}: {}: {}", file, where, problem));
}

int WholeNumber(const nlohmann::json& v, int least, int most, const std::string& file, const std::string& where,
                const char* what) {
  // The range is checked as long long before narrowing, so 4294967297 is refused instead of
  // turning into 1. A number written as 3.0 is refused too, as JSON holds it as a float.
  if (!v.is_number_integer() || v.get<long long>() < least || v.get<long long>() > most)
    Refuse(file, where, fmt::format("\"{}\" must be a whole number from {} to {}", what, least, most));
  return v.get<int>();
}

Vec2 PointOf(const nlohmann::json& v, const std::string& file, const std::string& where) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    Refuse(file, where, "a point is [x, y]");
  const double x = v[0].get<double>(), y = v[1].get<double>();
  // Points a little off the screen are part of the soak; far ones are not input.
  if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e5 || std::abs(y) > 1e5)
    Refuse(file, where, "a point's coordinates are finite numbers within 100000 pixels");
  return {static_cast<float>(x), static_cast<float>(y)};
}

Step StepFromJson(const nlohmann::json& j, const std::string& file, const std::string& where) {
  if (!j.is_object()) Refuse(file, where, "a step is an object");
  Step s;
  if (j.contains("wait")) {
    if (j.size() != 1) Refuse(file, where, "a wait step has no other members");
    s.kind = Step::Kind::Wait;
    s.frames = WholeNumber(j["wait"], 1, 100000, file, where, "wait");
    return s;
  }
  // Counts the members this step accounts for, to be compared with the object's size at the end. A
  // press with a finger and a stray "speed" has 2 known of 3 and is refused, and so is a step with
  // both "press" and "release".
  std::size_t known = 0;
  if (j.contains("press")) {
    s.kind = Step::Kind::Press;
    s.at = PointOf(j["press"], file, where);
    known = 1;
  } else if (j.contains("move")) {
    s.kind = Step::Kind::Move;
    s.at = PointOf(j["move"], file, where);
    if (!j.contains("frames")) Refuse(file, where, "a move step has \"frames\"");
    s.frames = WholeNumber(j["frames"], 1, 100000, file, where, "frames");
    known = 2;
  } else if (j.contains("release")) {
    if (j["release"] != true) Refuse(file, where, "\"release\" is true");
    s.kind = Step::Kind::Release;
    known = 1;
  } else {
    Refuse(file, where, "a step is \"press\", \"move\", \"release\" or \"wait\"");
  }
  if (j.contains("device")) {
    if (j["device"] != "mouse") Refuse(file, where, "\"device\" is \"mouse\" (leave it out for a finger)");
    s.mouse = true;
    ++known;
  }
  if (j.contains("finger")) {
    // Relies on "device" having been read first. With neither member given, the defaults of Step
    // stand.
    if (s.mouse) Refuse(file, where, "a mouse step has no \"finger\"");
    s.finger = WholeNumber(j["finger"], 0, 9, file, where, "finger");
    ++known;
  }
  if (j.size() != known) Refuse(file, where, "unknown members");
  return s;
}

}  // namespace

// A touch tap gives for example "tap: finger 0 down at (100, 200); finger 0 up", with the last
// semicolon dropped.
std::string Describe(const Gesture& gesture) {
  std::string out = gesture.name + ":";
  for (const Step& s : gesture.steps) {
    switch (s.kind) {
      case Step::Kind::Press: out += fmt::format(" {} down at ({:.0f}, {:.0f});", Who(s), s.at.x, s.at.y); break;
      case Step::Kind::Move:
        out += fmt::format(" {} to ({:.0f}, {:.0f}) in {} frames;", Who(s), s.at.x, s.at.y, s.frames);
        break;
      case Step::Kind::Release: out += fmt::format(" {} up;", Who(s)); break;
      case Step::Kind::Wait: out += fmt::format(" wait {} frames;", s.frames); break;
    }
  }
  if (!out.empty() && out.back() == ';') out.pop_back();
  return out;
}

nlohmann::json ToJson(const Run& run) {
  nlohmann::json gestures = nlohmann::json::array();
  for (const Gesture& g : run.gestures) {
    nlohmann::json steps = nlohmann::json::array();
    for (const Step& s : g.steps) steps.push_back(StepToJson(s));
    gestures.push_back({{"name", g.name}, {"steps", std::move(steps)}});
  }
  return {{"scene", run.scene},
          {"profile", run.profile},
          {"seed", run.seed},
          {"screen", {{"width", run.screen.width}, {"height", run.screen.height}, {"touch", run.screen.touch}}},
          {"gestures", std::move(gestures)}};
}

Run FromJson(const nlohmann::json& j, const std::string& file) {
  if (!j.is_object()) Refuse(file, "the file", "a soak input is an object");
  // Presence is checked before anything is read, because indexing a const JSON object with a
  // missing key is undefined behaviour.
  for (const char* key : {"scene", "profile", "seed", "screen", "gestures"})
    if (!j.contains(key)) Refuse(file, "the file", fmt::format("\"{}\" is missing", key));
  Run run;
  if (!j["scene"].is_string() || !j["profile"].is_string()) Refuse(file, "the file", "\"scene\" and \"profile\" are texts");
  run.scene = j["scene"].get<std::string>();
  run.profile = j["profile"].get<std::string>();
  if (run.profile != "fresh" && run.profile != "unlocked")
    Refuse(file, "\"profile\"", "the profile is \"fresh\" or \"unlocked\"");
  // The parser stores a negative number as signed, so -1 fails the first test. The upper limit is
  // checked in 64 bits before the seed is narrowed to 32.
  if (!j["seed"].is_number_unsigned() || j["seed"].get<unsigned long long>() > 0xffffffffULL)
    Refuse(file, "\"seed\"", "the seed is a whole number from 0 to 4294967295");
  run.seed = j["seed"].get<std::uint32_t>();
  const auto& screen = j["screen"];
  // The order matters: each test is reached just when the ones before it passed, so "touch" is not
  // read unless it exists.
  if (!screen.is_object() || !screen.contains("width") || !screen.contains("height") || !screen.contains("touch") ||
      !screen["touch"].is_boolean())
    Refuse(file, "\"screen\"", "the screen is {\"width\": w, \"height\": h, \"touch\": true or false}");
  run.screen.width = WholeNumber(screen["width"], 1, 8192, file, "\"screen\"", "width");
  run.screen.height = WholeNumber(screen["height"], 1, 8192, file, "\"screen\"", "height");
  run.screen.touch = screen["touch"].get<bool>();
  if (!j["gestures"].is_array()) Refuse(file, "\"gestures\"", "the gestures are a list");
  for (std::size_t gi = 0; gi < j["gestures"].size(); ++gi) {
    const auto& gj = j["gestures"][gi];
    // Gestures and steps are counted from 1 in messages, though the lists are indexed from 0.
    const std::string where = fmt::format("gesture {}", gi + 1);
    if (!gj.is_object() || !gj.contains("steps") || !gj["steps"].is_array())
      Refuse(file, where, "a gesture is {\"name\": ..., \"steps\": [...]}");
    Gesture g;
    // The name is optional: if it is absent or not a text, the gesture keeps its default name and
    // is still read.
    if (gj.contains("name") && gj["name"].is_string()) g.name = gj["name"].get<std::string>();
    for (std::size_t si = 0; si < gj["steps"].size(); ++si)
      g.steps.push_back(StepFromJson(gj["steps"][si], file, fmt::format("{}, step {}", where, si + 1)));
    run.gestures.push_back(std::move(g));
  }
  return run;
}

}  // namespace soak
