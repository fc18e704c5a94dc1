#include "engine/ui/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Open faces per font file and pixel size, for the life of the process;
// closed (and SDL_ttf shut down) when the process ends.
struct FaceCache {
  bool init = false, initFailed = false;
  std::map<std::pair<std::string, int>, TTF_Font*> faces;
  ~FaceCache() {
    for (auto& [key, face] : faces)
      if (face) TTF_CloseFont(face);
    if (init) TTF_Quit();
  }
};

TTF_Font* Face(const Font& font, int px) {
  static FaceCache cache;
  if (!cache.init && !cache.initFailed) {
    if (TTF_Init() == 0) {
      cache.init = true;
    } else {
      cache.initFailed = true;
      Log::Errorf("text: cannot start SDL_ttf: {}", TTF_GetError());
    }
  }
  if (!cache.init) return nullptr;
  auto key = std::make_pair(font.file().string(), px);
  auto it = cache.faces.find(key);
  if (it != cache.faces.end()) return it->second;
  TTF_Font* face = TTF_OpenFontIndex(key.first.c_str(), px, 0);
  if (!face) LogOnce("font-open:" + key.first, "text: cannot open font '" + key.first + "': " + TTF_GetError());
  cache.faces.emplace(key, face);
  return face;
}

int LineWidth(TTF_Font* face, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(face, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

char32_t Decode(const std::string& s, std::size_t i, std::size_t n) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  if (n == 1) return b(0);
  if (n == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (n == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// Characters between which a line may break without a space.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Punctuation that must not begin a line.
bool IsClosing(char32_t c) {
  static const std::u32string kClosing = U"，。、．！？：；）」』】〉》〕ー…,.!?:;)]}%";
  return kClosing.find(c) != std::u32string::npos;
}

enum class SegKind { Space, Word };
struct Segment {
  SegKind kind;
  std::string text;
};

// Splits one paragraph into spaces, words and single CJK characters;
// closing punctuation sticks to what precedes it.
std::vector<Segment> Segments(const std::string& para) {
  std::vector<Segment> out;
  bool inWord = false;
  for (std::size_t i = 0; i < para.size();) {
    std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(para[i])), para.size() - i);
    char32_t c = Decode(para, i, n);
    std::string ch = para.substr(i, n);
    i += n;
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back().kind == SegKind::Space)
        out.back().text += ch;
      else
        out.push_back({SegKind::Space, ch});
      inWord = false;
    } else if (IsClosing(c) && !out.empty() && out.back().kind == SegKind::Word) {
      out.back().text += ch;
      inWord = !IsCjk(c);
    } else if (IsCjk(c)) {
      out.push_back({SegKind::Word, ch});
      inWord = false;
    } else {
      if (inWord)
        out.back().text += ch;
      else
        out.push_back({SegKind::Word, ch});
      inWord = true;
    }
  }
  return out;
}

void RTrim(std::string& s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

// Breaks a word that is wider than the line between its characters.
void SplitLongWord(TTF_Font* face, const std::string& word, int maxWidth, std::vector<std::string>& lines,
                   std::string& current) {
  for (std::size_t i = 0; i < word.size();) {
    std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(word[i])), word.size() - i);
    std::string next = current + word.substr(i, n);
    if (!current.empty() && LineWidth(face, next) > maxWidth) {
      lines.push_back(current);
      current = word.substr(i, n);
    } else {
      current = std::move(next);
    }
    i += n;
  }
}

std::vector<std::string> WrapParagraph(TTF_Font* face, const std::string& para, int maxWidth) {
  std::vector<std::string> lines;
  std::string current;
  for (const Segment& seg : Segments(para)) {
    std::string candidate = current + seg.text;
    if (LineWidth(face, candidate) <= maxWidth) {
      current = std::move(candidate);
      continue;
    }
    if (seg.kind == SegKind::Space) {
      // A break at these spaces; they are not drawn at either line's end.
      RTrim(current);
      lines.push_back(std::move(current));
      current.clear();
      continue;
    }
    RTrim(current);
    if (!current.empty()) {
      lines.push_back(std::move(current));
      current.clear();
    }
    if (LineWidth(face, seg.text) <= maxWidth)
      current = seg.text;
    else
      SplitLongWord(face, seg.text, maxWidth, lines, current);
  }
  RTrim(current);
  lines.push_back(std::move(current));
  return lines;
}

std::vector<std::string> Paragraphs(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(std::move(cur));
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  out.push_back(std::move(cur));
  return out;
}

}  // namespace

// ---- TextCache ---------------------------------------------------------------

TextCache& TextCache::Global() {
  static TextCache cache;
  return cache;
}

std::shared_ptr<const SpriteImage> TextCache::Line(const Font& font, int px, const std::string& line) {
  if (line.empty()) return nullptr;
  std::string key = font.file().string() + '\x1f' + std::to_string(px) + '\x1f' + line;
  ++m_Clock;
  if (auto it = m_Lines.find(key); it != m_Lines.end()) {
    it->second.lastUse = m_Clock;
    return it->second.image;
  }
  TTF_Font* face = Face(font, px);
  if (!face) return nullptr;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(face, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  std::shared_ptr<const SpriteImage> image = std::make_shared<SpriteImage>(surface, "text '" + line + "'");
  if (m_Lines.size() >= kCapacity) {
    // Forget the older half; drawn lines are found again next frame.
    std::vector<std::uint64_t> uses;
    uses.reserve(m_Lines.size());
    for (auto& [k, e] : m_Lines) uses.push_back(e.lastUse);
    std::nth_element(uses.begin(), uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2), uses.end());
    std::uint64_t cut = uses[uses.size() / 2];
    std::erase_if(m_Lines, [cut](const auto& kv) { return kv.second.lastUse < cut; });
  }
  m_Lines[key] = Entry{image, m_Clock};
  return image;
}

// ---- Text ------------------------------------------------------------------------

namespace {
// Rounded to whole pixels within what layout can use: a size that is not a
// number (a degenerate rect or canvas scale) is 0, an infinite one the most.
int WholePixels(float v) {
  constexpr float kMost = 1 << 24;
  if (!(v > 0)) return 0;
  return static_cast<int>(std::floor(std::min(v, kMost) + 0.5f));
}
}  // namespace

int Text::PixelSize() const {
  float scale = 1;
  if (Canvas* c = canvas()) scale = c->rootCanvas()->scaleFactor();
  return std::max(1, WholePixels(static_cast<float>(m_FontSize) * scale));
}

const std::vector<Text::LaidOutLine>& Text::Layout() const {
  LayoutInputs now{m_Text,
                   font(),
                   m_FontSize > 0 ? PixelSize() : 0,
                   m_FontSize,
                   rectTransform().rect(),
                   m_Alignment,
                   m_HorizontalOverflow,
                   m_VerticalOverflow,
                   m_LineSpacing};
  if (!m_HasLayout || !(now == m_LaidOutFrom)) {
    m_Lines.clear();
    LayOut(m_Lines);
    m_LaidOutFrom = std::move(now);
    m_HasLayout = true;
  }
  return m_Lines;
}

void Text::LayOut(std::vector<LaidOutLine>& out) const {
  if (m_Text.empty() || m_FontSize <= 0) return;
  int px = PixelSize();
  TTF_Font* face = Face(*font(), px);
  if (!face) return;
  float k = static_cast<float>(px) / static_cast<float>(m_FontSize);  // font pixels per local unit
  Rect r = rectTransform().rect();

  std::vector<std::string> lines;
  int maxWidth = WholePixels(r.width * k);
  for (const std::string& para : Paragraphs(m_Text)) {
    if (m_HorizontalOverflow == HorizontalWrapMode::Wrap) {
      for (auto& l : WrapParagraph(face, para, maxWidth)) lines.push_back(std::move(l));
    } else {
      lines.push_back(para);
    }
  }

  float fontHeight = static_cast<float>(TTF_FontHeight(face)) / k;
  float lineHeight = static_cast<float>(TTF_FontLineSkip(face)) * m_LineSpacing / k;
  std::size_t count = lines.size();
  if (m_VerticalOverflow == VerticalWrapMode::Truncate) {
    // A line is kept when it fits whole (a pixel of slack for rounding).
    float slack = 1.0f / k;
    count = 0;
    while (count < lines.size() && static_cast<float>(count) * lineHeight + fontHeight <= r.height + slack) ++count;
  }
  float blockHeight = count ? static_cast<float>(count - 1) * lineHeight + fontHeight : 0;
  int row = static_cast<int>(m_Alignment) / 3, col = static_cast<int>(m_Alignment) % 3;
  float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + blockHeight) / 2 : r.y + blockHeight;
  for (std::size_t i = 0; i < count; ++i) {
    float w = static_cast<float>(LineWidth(face, lines[i])) / k;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.xMax() - w;
    float y = top - static_cast<float>(i) * lineHeight - fontHeight;
    out.push_back({std::move(lines[i]), Rect{x, y, w, fontHeight}});
  }
}

Vec2 Text::preferredSize() const {
  if (m_Text.empty() || m_FontSize <= 0) return {};
  int px = PixelSize();
  TTF_Font* face = Face(*font(), px);
  if (!face) return {};
  float k = static_cast<float>(px) / static_cast<float>(m_FontSize);
  auto paras = Paragraphs(m_Text);
  int widest = 0;
  for (auto& p : paras) widest = std::max(widest, LineWidth(face, p));
  float h = static_cast<float>(paras.size() - 1) * static_cast<float>(TTF_FontLineSkip(face)) * m_LineSpacing +
            static_cast<float>(TTF_FontHeight(face));
  return {static_cast<float>(widest) / k, h / k};
}

void Text::PopulateMesh(UiMesh& mesh) const {
  for (const auto& line : Layout()) mesh.AddQuad(line.rect, {0, 0, 1, 1}, vertexColor());
}

void Text::Draw(UiDrawContext& ctx) {
  const auto& lines = Layout();
  if (lines.empty()) return;
  int px = PixelSize();
  float k = static_cast<float>(px) / static_cast<float>(m_FontSize);
  UiMesh& mesh = ctx.ScratchMesh();
  for (const auto& line : lines) {
    auto image = TextCache::Global().Line(*font(), px, line.text);
    if (!image) continue;
    // The run's own size (it may differ from the measured width by a pixel).
    Rect q{line.rect.x, line.rect.y + line.rect.height - static_cast<float>(image->height()) / k,
           static_cast<float>(image->width()) / k, static_cast<float>(image->height()) / k};
    mesh.Clear();
    mesh.AddQuad(q, {0, 0, 1, 1}, vertexColor());
    ApplyMeshModifiers(mesh);
    ctx.Draw(*this, image, mesh);
  }
}

}  // namespace engine
