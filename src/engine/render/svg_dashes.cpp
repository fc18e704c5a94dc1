#include "engine/render/svg_dashes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

struct Point {
  double x = 0, y = 0;
};

struct SubPath {
  std::vector<Point> points;
  bool closed = false;
};

// How far, in user units, a flattened curve may stray from the true one.
constexpr double kTolerance = 0.05;
constexpr int kMaxSegmentsPerCurve = 1024;
// Beyond this many dashes a shape is drawn solid rather than cut.
constexpr double kMaxDashes = 100000;

// A number of a dashed shape's geometry that cannot be dashed; the caller
// adds the shape and the line.
struct BadGeometry {
  std::string problem;
};

std::string Shown(std::string_view text) {
  return std::string(text.substr(0, 40)) + (text.size() > 40 ? "..." : "");
}

// Throws BadGeometry unless `v` (read from `text`) is finite and in bounds.
double Checked(double v, std::string_view text) {
  if (!std::isfinite(v)) throw BadGeometry{"the number '" + Shown(text) + "' is not finite"};
  if (std::abs(v) > kMaxSvgCoordinate)
    throw BadGeometry{"the number '" + Shown(text) + "' is beyond the largest coordinate (1e6)"};
  return v;
}

// A segment count for a curve or arc from a real estimate; 1 when the
// estimate is not a number.
int SegmentCount(double n) {
  if (!(n >= 1)) return 1;
  return static_cast<int>(std::min(n, static_cast<double>(kMaxSegmentsPerCurve)));
}

Point Lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
double Distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Numbers and arc flags of path data and point lists, separated by white
// space and single commas.
class NumberReader {
 public:
  explicit NumberReader(std::string_view s) : m_Text(s) {}

  bool AtEnd() {
    Skip();
    return m_Pos >= m_Text.size();
  }
  bool NextIsNumber() {
    Skip();
    if (m_Pos >= m_Text.size()) return false;
    char c = m_Text[m_Pos];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }
  char TakeChar() {
    Skip();
    return m_Pos < m_Text.size() ? m_Text[m_Pos++] : '\0';
  }
  // Nullopt when no number follows; throws BadGeometry for one that is not
  // finite, overflows or is out of bounds.
  std::optional<double> Number() {
    Skip();
    std::size_t p = m_Pos;
    if (p < m_Text.size() && m_Text[p] == '+') ++p;
    double v = 0;
    auto [end, ec] = std::from_chars(m_Text.data() + p, m_Text.data() + m_Text.size(), v);
    std::string_view text = m_Text.substr(m_Pos, static_cast<std::size_t>(end - m_Text.data()) - m_Pos);
    if (ec == std::errc::result_out_of_range) throw BadGeometry{"the number '" + Shown(text) + "' is out of range"};
    if (ec != std::errc()) return std::nullopt;
    Checked(v, text);
    m_Pos = static_cast<std::size_t>(end - m_Text.data());
    return v;
  }
  // Arc flags may be written without separators ("a5 5 0 01 10 0").
  std::optional<bool> Flag() {
    Skip();
    if (m_Pos < m_Text.size() && (m_Text[m_Pos] == '0' || m_Text[m_Pos] == '1')) return m_Text[m_Pos++] == '1';
    return std::nullopt;
  }

 private:
  void Skip() {
    while (m_Pos < m_Text.size() && IsSpace(m_Text[m_Pos])) ++m_Pos;
    if (m_Pos < m_Text.size() && m_Text[m_Pos] == ',') ++m_Pos;
    while (m_Pos < m_Text.size() && IsSpace(m_Text[m_Pos])) ++m_Pos;
  }

  std::string_view m_Text;
  std::size_t m_Pos = 0;
};

// ---- flattening ------------------------------------------------------------------

int CurveSegments(double secondDerivative) {
  // A chord of a curve whose second derivative stays under M strays at most M/8 * h^2.
  return SegmentCount(std::ceil(std::sqrt(secondDerivative / (8 * kTolerance))));
}

void AddCubic(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3) {
  double ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
  double bx = p1.x - 2 * p2.x + p3.x, by = p1.y - 2 * p2.y + p3.y;
  int n = CurveSegments(6 * std::max(std::hypot(ax, ay), std::hypot(bx, by)));
  for (int i = 1; i <= n; ++i) {
    double t = static_cast<double>(i) / n, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

void AddQuadratic(std::vector<Point>& out, Point p0, Point p1, Point p2) {
  int n = CurveSegments(2 * std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y));
  for (int i = 1; i <= n; ++i) {
    double t = static_cast<double>(i) / n, u = 1 - t;
    out.push_back({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
  }
}

// Points of an elliptical arc after its start, from angle t0 through t0 + dt.
void AddEllipseArc(std::vector<Point>& out, Point centre, double rx, double ry, double phi, double t0, double dt) {
  double r = std::max(rx, ry);
  double step = r > kTolerance ? 2 * std::acos(1 - kTolerance / r) : std::numbers::pi / 2;
  int n = SegmentCount(std::ceil(std::abs(dt) / step));
  double c = std::cos(phi), s = std::sin(phi);
  for (int i = 1; i <= n; ++i) {
    double t = t0 + dt * i / n;
    double ex = rx * std::cos(t), ey = ry * std::sin(t);
    out.push_back({centre.x + ex * c - ey * s, centre.y + ex * s + ey * c});
  }
}

// The arc command of path data, from its end points to its centre.
void AddSvgArc(std::vector<Point>& out, Point from, double rx, double ry, double rotationDeg, bool large, bool sweep,
               Point to) {
  if (from.x == to.x && from.y == to.y) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0 || ry == 0) {
    out.push_back(to);
    return;
  }
  double phi = rotationDeg * std::numbers::pi / 180, c = std::cos(phi), s = std::sin(phi);
  double hx = (from.x - to.x) / 2, hy = (from.y - to.y) / 2;
  double x1 = c * hx + s * hy, y1 = -s * hx + c * hy;
  double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
  if (large == sweep) k = -k;
  double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
  Point centre{c * cx1 - s * cy1 + (from.x + to.x) / 2, s * cx1 + c * cy1 + (from.y + to.y) / 2};
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(rx) || !std::isfinite(ry)) {
    // Radii too small to square: the arc degenerates to its chord.
    out.push_back(to);
    return;
  }
  double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry, vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
  double t0 = std::atan2(uy, ux);
  double dt = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  if (!sweep && dt > 0) dt -= 2 * std::numbers::pi;
  if (sweep && dt < 0) dt += 2 * std::numbers::pi;
  AddEllipseArc(out, centre, rx, ry, phi, t0, dt);
  out.back() = to;
}

// Relative moves may carry a point beyond the bounds no single number passes.
Point Bounded(Point p) {
  if (!(std::abs(p.x) <= kMaxSvgCoordinate && std::abs(p.y) <= kMaxSvgCoordinate))
    throw BadGeometry{"relative moves carry a point beyond the largest coordinate (1e6)"};
  return p;
}

std::vector<SubPath> ParsePathData(std::string_view d) {
  std::vector<SubPath> out;
  NumberReader r(d);
  Point cur, start, cubicCtrl, quadCtrl;
  bool open = false, hadCubic = false, hadQuad = false;
  char cmd = 0;
  auto target = [&]() -> std::vector<Point>& {
    if (!open) {
      out.push_back({{cur}, false});
      open = true;
    }
    return out.back().points;
  };
  while (!r.AtEnd()) {
    if (!r.NextIsNumber()) {
      cmd = r.TakeChar();
      if (cmd == 'Z' || cmd == 'z') {
        if (open) out.back().closed = true;
        open = false;
        cur = start;
        hadCubic = hadQuad = false;
        continue;
      }
    } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
      break;
    }
    bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
    auto num = [&]() { return r.Number(); };
    auto pt = [&](std::optional<double> x, std::optional<double> y) {
      return Bounded(Point{*x + (rel ? cur.x : 0), *y + (rel ? cur.y : 0)});
    };
    bool cubicNow = false, quadNow = false;
    switch (std::toupper(static_cast<unsigned char>(cmd))) {
      case 'M': {
        auto x = num(), y = num();
        if (!x || !y) return out;
        cur = start = pt(x, y);
        out.push_back({{cur}, false});
        open = true;
        cmd = rel ? 'l' : 'L';
        break;
      }
      case 'L': {
        auto x = num(), y = num();
        if (!x || !y) return out;
        Point p = pt(x, y);
        target().push_back(p);
        cur = p;
        break;
      }
      case 'H': {
        auto x = num();
        if (!x) return out;
        Point p = Bounded({*x + (rel ? cur.x : 0), cur.y});
        target().push_back(p);
        cur = p;
        break;
      }
      case 'V': {
        auto y = num();
        if (!y) return out;
        Point p = Bounded({cur.x, *y + (rel ? cur.y : 0)});
        target().push_back(p);
        cur = p;
        break;
      }
      case 'C':
      case 'S': {
        bool smooth = std::toupper(static_cast<unsigned char>(cmd)) == 'S';
        Point c1;
        if (smooth) {
          c1 = hadCubic ? Point{2 * cur.x - cubicCtrl.x, 2 * cur.y - cubicCtrl.y} : cur;
        } else {
          auto x = num(), y = num();
          if (!x || !y) return out;
          c1 = pt(x, y);
        }
        auto x2 = num(), y2 = num(), x = num(), y = num();
        if (!x2 || !y2 || !x || !y) return out;
        Point c2 = pt(x2, y2), p = pt(x, y);
        AddCubic(target(), cur, c1, c2, p);
        cubicCtrl = c2;
        cubicNow = true;
        cur = p;
        break;
      }
      case 'Q':
      case 'T': {
        bool smooth = std::toupper(static_cast<unsigned char>(cmd)) == 'T';
        Point c1;
        if (smooth) {
          c1 = hadQuad ? Point{2 * cur.x - quadCtrl.x, 2 * cur.y - quadCtrl.y} : cur;
        } else {
          auto x = num(), y = num();
          if (!x || !y) return out;
          c1 = pt(x, y);
        }
        auto x = num(), y = num();
        if (!x || !y) return out;
        Point p = pt(x, y);
        AddQuadratic(target(), cur, c1, p);
        quadCtrl = c1;
        quadNow = true;
        cur = p;
        break;
      }
      case 'A': {
        auto rx = num(), ry = num(), rot = num();
        auto large = r.Flag(), sweep = r.Flag();
        auto x = num(), y = num();
        if (!rx || !ry || !rot || !large || !sweep || !x || !y) return out;
        Point p = pt(x, y);
        AddSvgArc(target(), cur, *rx, *ry, *rot, *large, *sweep, p);
        cur = p;
        break;
      }
      default:
        return out;
    }
    hadCubic = cubicNow;
    hadQuad = quadNow;
  }
  return out;
}

std::vector<double> ParseList(std::string_view s) {
  std::vector<double> out;
  NumberReader r(s);
  while (!r.AtEnd()) {
    auto v = r.Number();
    if (!v) break;
    out.push_back(*v);
  }
  return out;
}

// ---- markup ---------------------------------------------------------------------

struct Attribute {
  std::string name, value;
};

struct Tag {
  std::string name;
  std::vector<Attribute> attributes;
  bool selfClosing = false;
};

const std::string* Find(const std::vector<Attribute>& attrs, std::string_view name) {
  for (const auto& a : attrs)
    if (a.name == name) return &a.value;
  return nullptr;
}

void Set(std::vector<Attribute>& attrs, std::string_view name, std::string value) {
  for (auto& a : attrs)
    if (a.name == name) {
      a.value = std::move(value);
      return;
    }
  attrs.push_back({std::string(name), std::move(value)});
}

void Erase(std::vector<Attribute>& attrs, std::string_view name) {
  std::erase_if(attrs, [&](const Attribute& a) { return a.name == name; });
}

// Parses the tag starting at text[pos] == '<' up to its '>'; `end` is set past it.
std::optional<Tag> ParseTag(std::string_view text, std::size_t pos, std::size_t& end) {
  std::size_t i = pos + 1;
  auto nameChar = [](char c) { return !IsSpace(c) && c != '/' && c != '>' && c != '='; };
  Tag tag;
  while (i < text.size() && nameChar(text[i])) tag.name += text[i++];
  if (tag.name.empty()) return std::nullopt;
  for (;;) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) return std::nullopt;
    if (text[i] == '>') {
      end = i + 1;
      return tag;
    }
    if (text[i] == '/') {
      if (i + 1 >= text.size() || text[i + 1] != '>') return std::nullopt;
      tag.selfClosing = true;
      end = i + 2;
      return tag;
    }
    Attribute a;
    while (i < text.size() && nameChar(text[i])) a.name += text[i++];
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (a.name.empty() || i >= text.size() || text[i] != '=') return std::nullopt;
    ++i;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return std::nullopt;
    char quote = text[i++];
    std::size_t close = text.find(quote, i);
    if (close == std::string_view::npos) return std::nullopt;
    a.value = std::string(text.substr(i, close - i));
    i = close + 1;
    tag.attributes.push_back(std::move(a));
  }
}

// Declarations of a `style` attribute become attributes, which they outrank.
void MergeStyle(std::vector<Attribute>& attrs) {
  const std::string* style = Find(attrs, "style");
  if (!style) return;
  std::string declarations = *style;
  Erase(attrs, "style");
  std::string_view rest = declarations;
  while (!rest.empty()) {
    std::size_t semi = rest.find(';');
    std::string_view decl = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    std::size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = Trim(decl.substr(0, colon)), value = Trim(decl.substr(colon + 1));
    if (std::size_t bang = value.find('!'); bang != std::string_view::npos) value = Trim(value.substr(0, bang));
    if (!name.empty()) Set(attrs, name, std::string(value));
  }
}

std::string Serialise(const Tag& tag) {
  std::string out = "<" + tag.name;
  for (const auto& a : tag.attributes) {
    char quote = a.value.find('"') == std::string::npos ? '"' : '\'';
    out += " " + a.name + "=" + quote + a.value + quote;
  }
  out += tag.selfClosing ? "/>" : ">";
  return out;
}

// A length attribute of a shape; `fallback` when absent or not a number.
double Length(const std::vector<Attribute>& attrs, std::string_view name, double fallback = 0) {
  const std::string* v = Find(attrs, name);
  if (!v) return fallback;
  std::string_view s = Trim(*v);
  double d = 0;
  auto [end, ec] = std::from_chars(s.data() + (!s.empty() && s[0] == '+'), s.data() + s.size(), d);
  if (ec == std::errc::result_out_of_range)
    throw BadGeometry{std::string(name) + " '" + Shown(s) + "' is out of range"};
  if (ec != std::errc()) return fallback;
  try {
    return Checked(d, s);
  } catch (BadGeometry& e) {
    e.problem = std::string(name) + ": " + e.problem;
    throw;
  }
}

// The outline of a basic shape or path in user units.
std::vector<SubPath> Outline(const Tag& tag) {
  const auto& a = tag.attributes;
  const std::string& n = tag.name;
  if (n == "path") {
    const std::string* d = Find(a, "d");
    return d ? ParsePathData(*d) : std::vector<SubPath>{};
  }
  if (n == "line") return {{{{Length(a, "x1"), Length(a, "y1")}, {Length(a, "x2"), Length(a, "y2")}}, false}};
  if (n == "polyline" || n == "polygon") {
    const std::string* p = Find(a, "points");
    if (!p) return {};
    std::vector<double> v = ParseList(*p);
    SubPath sp{{}, n == "polygon"};
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) sp.points.push_back({v[i], v[i + 1]});
    return {sp};
  }
  if (n == "circle" || n == "ellipse") {
    double rx = n == "circle" ? Length(a, "r") : Length(a, "rx"), ry = n == "circle" ? rx : Length(a, "ry");
    if (rx <= 0 || ry <= 0) return {};
    Point c{Length(a, "cx"), Length(a, "cy")};
    SubPath sp{{{c.x + rx, c.y}}, true};
    AddEllipseArc(sp.points, c, rx, ry, 0, 0, 2 * std::numbers::pi);
    sp.points.pop_back();  // the start again; the outline is closed
    return {sp};
  }
  if (n == "rect") {
    double x = Length(a, "x"), y = Length(a, "y"), w = Length(a, "width"), h = Length(a, "height");
    if (w <= 0 || h <= 0) return {};
    double rx = Length(a, "rx", -1), ry = Length(a, "ry", -1);
    if (rx < 0) rx = ry;
    if (ry < 0) ry = rx;
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    SubPath sp{{{x + rx, y}}, true};
    const double q = std::numbers::pi / 2;
    auto corner = [&](double cx, double cy, double t0) {
      if (rx > 0 && ry > 0) AddEllipseArc(sp.points, {cx, cy}, rx, ry, 0, t0, q);
    };
    sp.points.push_back({x + w - rx, y});
    corner(x + w - rx, y + ry, -q);
    sp.points.push_back({x + w, y + h - ry});
    corner(x + w - rx, y + h - ry, 0);
    sp.points.push_back({x + rx, y + h});
    corner(x + rx, y + h - ry, q);
    sp.points.push_back({x, y + ry});
    corner(x + rx, y + ry, 2 * q);
    sp.points.pop_back();
    return {sp};
  }
  return {};
}

// Cuts the outline into open dashes; nullopt when the pattern draws solid.
std::optional<std::vector<std::vector<Point>>> Dashes(const std::vector<SubPath>& outline, std::vector<double> pattern,
                                                      double offset) {
  if (pattern.empty()) return std::nullopt;
  if (pattern.size() % 2) pattern.insert(pattern.end(), pattern.begin(), pattern.end());
  double total = 0;
  for (double v : pattern) {
    if (v < 0) return std::nullopt;
    total += v;
  }
  if (!(total > 0)) return std::nullopt;
  double length = 0;
  for (const auto& sp : outline) {
    for (std::size_t i = 1; i < sp.points.size(); ++i) length += Distance(sp.points[i - 1], sp.points[i]);
    if (sp.closed && sp.points.size() > 1) length += Distance(sp.points.back(), sp.points.front());
  }
  if (length / total * static_cast<double>(pattern.size()) > kMaxDashes) return std::nullopt;

  double into = std::fmod(offset, total);
  if (into < 0) into += total;
  std::size_t first = 0;
  while (into >= pattern[first]) {
    into -= pattern[first];
    first = (first + 1) % pattern.size();
  }

  std::vector<std::vector<Point>> dashes;
  auto emit = [&](std::vector<Point>& dash) {
    double len = 0;
    for (std::size_t i = 1; i < dash.size(); ++i) len += Distance(dash[i - 1], dash[i]);
    if (len > 1e-9) dashes.push_back(dash);
    dash.clear();
  };
  for (const auto& sp : outline) {
    std::vector<Point> pts = sp.points;
    if (sp.closed && !pts.empty()) pts.push_back(pts.front());
    if (pts.size() < 2) continue;
    std::size_t index = first;
    double left = pattern[first] - into;
    bool on = index % 2 == 0;
    std::vector<Point> dash;
    if (on) dash.push_back(pts[0]);
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
      Point a = pts[k], b = pts[k + 1];
      double len = Distance(a, b), pos = 0;
      while (len - pos > left) {
        pos += left;
        Point cut = Lerp(a, b, pos / len);
        if (on) {
          dash.push_back(cut);
          emit(dash);
        }
        index = (index + 1) % pattern.size();
        left = pattern[index];
        on = index % 2 == 0;
        if (on) dash = {cut};
      }
      left -= len - pos;
      if (on) dash.push_back(b);
    }
    if (on) emit(dash);
  }
  return dashes;
}

std::string PathData(const std::vector<std::vector<Point>>& dashes) {
  std::string d;
  char buf[64];
  for (const auto& dash : dashes) {
    for (std::size_t i = 0; i < dash.size(); ++i) {
      std::snprintf(buf, sizeof buf, "%s%.3f %.3f", i == 0 ? (d.empty() ? "M" : " M") : " L", dash[i].x, dash[i].y);
      d += buf;
    }
  }
  return d;
}

bool IsShape(std::string_view n) {
  return n == "path" || n == "line" || n == "polyline" || n == "polygon" || n == "rect" || n == "circle" ||
         n == "ellipse";
}

bool IsUnrendered(std::string_view n) {
  return n == "defs" || n == "clipPath" || n == "mask" || n == "pattern" || n == "marker" || n == "symbol";
}

bool IsGeometry(std::string_view n) {
  static constexpr std::string_view kNames[] = {"d",      "x",          "y",  "width", "height",       "rx",       "ry",
                                                "cx",     "cy",         "r",  "x1",    "y1",           "x2",       "y2",
                                                "points", "pathLength", "id", "fill",  "fill-opacity", "fill-rule"};
  return std::find(std::begin(kNames), std::end(kNames), n) != std::end(kNames);
}

struct Frame {
  std::string name;
  std::optional<std::string> dashArray;  // effective; "none" or a list
  std::optional<std::string> dashOffset;
  bool unrendered = false;
  std::string after;  // written after the element's end tag
};

struct Replacement {
  std::string shape;   // the start tag of the shape without its outline
  std::string dashes;  // an element stroking the dashes; empty when none fall on the outline
};

// The replacement of a dashed shape; nullopt when its pattern draws solid.
std::optional<Replacement> Rewrite(Tag tag, const std::string& dashArray, const std::string& dashOffset) {
  std::string_view offsetText = Trim(dashOffset);
  double offset = 0;
  std::from_chars(offsetText.data() + (!offsetText.empty() && offsetText[0] == '+'),
                  offsetText.data() + offsetText.size(), offset);
  auto dashes = Dashes(Outline(tag), ParseList(dashArray), std::isfinite(offset) ? offset : 0);
  if (!dashes) return std::nullopt;

  Tag dashPath{"path", {}, true};
  for (const auto& a : tag.attributes)
    if (!IsGeometry(a.name) && a.name != "stroke-dasharray" && a.name != "stroke-dashoffset")
      dashPath.attributes.push_back(a);
  Set(dashPath.attributes, "d", PathData(*dashes));
  Set(dashPath.attributes, "fill", "none");

  Erase(tag.attributes, "stroke-dasharray");
  Erase(tag.attributes, "stroke-dashoffset");
  Set(tag.attributes, "stroke", "none");
  return Replacement{Serialise(tag), dashes->empty() ? std::string() : Serialise(dashPath)};
}

// A side of the <svg> element in pixels; 0 when it is not given in units
// that have a fixed size.
double SvgSide(const std::string* value) {
  if (!value) return 0;
  std::string_view s = *value;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data() + (!s.empty() && s[0] == '+'), s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  if (ec != std::errc() || !(v > 0)) return 0;
  std::string_view unit = s.substr(static_cast<std::size_t>(end - s.data()));
  if (unit.empty() || unit == "px") return v;
  if (unit == "pt") return v * 96 / 72;
  if (unit == "pc") return v * 96 / 6;
  if (unit == "mm") return v * 96 / 25.4;
  if (unit == "cm") return v * 96 / 2.54;
  if (unit == "in") return v * 96;
  return 0;  // percentages and font-relative units
}

// The decoder dashes whatever it finds a pattern for, at a cost per dash and
// with no bound: a long outline with a tiny pattern takes it minutes. It
// reads more than this rewriter does (style sheets, shapes in clip paths,
// markers and symbols, tags inside comments that hold a '>'), so every
// pattern is renamed out of its reach: what was not cut above is drawn solid.
std::string NeutraliseDashes(std::string doc) {
  static constexpr std::string_view kWord = "dasharray", kInert = "dasharray-cut";
  for (std::size_t at = doc.find(kWord); at != std::string::npos; at = doc.find(kWord, at + kInert.size()))
    doc.replace(at, kWord.size(), kInert);
  return doc;
}

}  // namespace

std::optional<SvgSize> SvgDeclaredSize(std::string_view svg) {
  SvgSize size;
  for (std::size_t pos = svg.find('<'); pos != std::string_view::npos; pos = svg.find('<', pos + 1)) {
    std::string_view rest = svg.substr(pos);
    if (rest.starts_with("<!--")) {
      pos = svg.find("-->", pos);
      if (pos == std::string_view::npos) break;
      continue;
    }
    if (!rest.starts_with("<svg")) continue;
    std::size_t end = 0;
    std::optional<Tag> tag = ParseTag(svg, pos, end);
    if (!tag || tag->name != "svg") continue;
    double w = SvgSide(Find(tag->attributes, "width")), h = SvgSide(Find(tag->attributes, "height"));
    if (const std::string* box = Find(tag->attributes, "viewBox"); box && (w == 0 || h == 0)) {
      std::vector<double> v;
      try {
        v = ParseList(*box);
      } catch (const BadGeometry&) {
        v.assign(4, std::numeric_limits<double>::infinity());  // too large to be a picture
      }
      if (v.size() == 4) {
        if (w == 0 && v[2] > 0) w = v[2];
        if (h == 0 && v[3] > 0) h = v[3];
      }
    }
    size.width = std::max(size.width, w);
    size.height = std::max(size.height, h);
  }
  if (!(size.width > 0 && size.height > 0)) return std::nullopt;
  return size;
}

std::optional<std::string> ExpandSvgDashes(std::string_view svg) {
  if (svg.find("dasharray") == std::string_view::npos) return std::nullopt;
  std::string out;
  out.reserve(svg.size() * 2);
  std::vector<Frame> stack;
  std::size_t pos = 0;
  while (pos < svg.size()) {
    std::size_t lt = svg.find('<', pos);
    if (lt == std::string_view::npos) {
      out.append(svg.substr(pos));
      break;
    }
    out.append(svg.substr(pos, lt - pos));
    auto copyThrough = [&](std::string_view terminator) {
      std::size_t e = svg.find(terminator, lt);
      e = e == std::string_view::npos ? svg.size() : e + terminator.size();
      out.append(svg.substr(lt, e - lt));
      pos = e;
    };
    std::string_view rest = svg.substr(lt);
    if (rest.starts_with("<!--")) {
      copyThrough("-->");
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      copyThrough("]]>");
      continue;
    }
    if (rest.starts_with("<?") || rest.starts_with("<!")) {
      copyThrough(">");
      continue;
    }
    if (rest.starts_with("</")) {
      copyThrough(">");
      if (!stack.empty()) {
        out += stack.back().after;
        stack.pop_back();
      }
      continue;
    }
    std::size_t end = 0;
    std::optional<Tag> tag = ParseTag(svg, lt, end);
    if (!tag) {
      // Left to the decoder, which reports broken markup itself; what it
      // could read of the rest is not dashed (below).
      out.append(svg.substr(lt));
      break;
    }
    pos = end;
    MergeStyle(tag->attributes);

    Frame frame;
    frame.name = tag->name;
    if (!stack.empty()) {
      frame.dashArray = stack.back().dashArray;
      frame.dashOffset = stack.back().dashOffset;
      frame.unrendered = stack.back().unrendered;
    }
    frame.unrendered = frame.unrendered || IsUnrendered(tag->name);
    if (const std::string* v = Find(tag->attributes, "stroke-dasharray"); v && Trim(*v) != "inherit")
      frame.dashArray = std::string(Trim(*v));
    if (const std::string* v = Find(tag->attributes, "stroke-dashoffset"); v && Trim(*v) != "inherit")
      frame.dashOffset = *v;

    std::optional<Replacement> replaced;
    if (IsShape(tag->name) && !frame.unrendered && frame.dashArray && *frame.dashArray != "none") {
      try {
        replaced = Rewrite(*tag, *frame.dashArray, frame.dashOffset.value_or("0"));
      } catch (const BadGeometry& e) {
        auto line = std::count(svg.begin(), svg.begin() + static_cast<std::ptrdiff_t>(lt), '\n') + 1;
        throw std::runtime_error("line " + std::to_string(line) + ": the dashed <" + tag->name + ">: " + e.problem);
      }
    }
    if (replaced) {
      out += replaced->shape;
      if (tag->selfClosing)
        out += replaced->dashes;
      else
        frame.after = std::move(replaced->dashes);
    } else {
      out.append(svg.substr(lt, end - lt));
    }
    if (!tag->selfClosing) stack.push_back(std::move(frame));
  }
  return NeutraliseDashes(std::move(out));
}

}  // namespace engine
