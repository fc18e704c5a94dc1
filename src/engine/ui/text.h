#pragma once
// Text: UTF-8 text (Chinese and Japanese included) drawn with SDL_ttf over
// its rect. Lines are laid out by the element: explicit line breaks, then
// (when wrapping) breaks at spaces and between CJK characters, never before
// closing punctuation; a word wider than the rect is broken between
// characters. Vertical overflow Truncate drops the lines that do not fit.
//
// Glyphs are rendered white at the pixel size the canvas shows them at and
// tinted by the colour when drawn; one texture per line, cached per font,
// pixel size and line text, so changing the colour re-renders nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_resources.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  const std::string& text() const { return m_Text; }
  void SetText(std::string t) { m_Text = std::move(t); }
  // The font asked for; the default CJK font when none is set.
  const std::shared_ptr<Font>& font() const { return m_Font ? m_Font : Font::Default(); }
  void SetFont(std::shared_ptr<Font> f) { m_Font = std::move(f); }
  void SetFontRef(UiFontRef f) { m_Font = std::move(f.font); }
  int fontSize() const { return m_FontSize; }
  void SetFontSize(int s) { m_FontSize = s; }
  TextAnchor alignment() const { return m_Alignment; }
  void SetAlignment(TextAnchor a) { m_Alignment = a; }
  HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode m) { m_HorizontalOverflow = m; }
  VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
  void SetVerticalOverflow(VerticalWrapMode m) { m_VerticalOverflow = m; }
  float lineSpacing() const { return m_LineSpacing; }
  void SetLineSpacing(float s) { m_LineSpacing = s; }

  struct LaidOutLine {
    std::string text;
    Rect rect;  // in the rect's local space
  };
  // The lines as they are drawn (after wrapping and truncation). Laid out
  // again only when the text, the font, its pixel size, the rect or a layout
  // setting changed since the last call; the reference stays valid until then.
  const std::vector<LaidOutLine>& Layout() const;
  // Size of the whole text without wrapping or truncation, in local units.
  Vec2 preferredSize() const;

  // The line rectangles (plain quads); Draw puts each line's glyphs in them.
  void PopulateMesh(UiMesh& mesh) const override;
  void Draw(UiDrawContext& ctx) override;

  std::string m_Text;
  int m_FontSize = 14;
  TextAnchor m_Alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
  float m_LineSpacing = 1;

 private:
  int PixelSize() const;  // font pixels for the canvas's scale
  void LayOut(std::vector<LaidOutLine>& out) const;

  std::shared_ptr<Font> m_Font;

  // What the cached lines were laid out from.
  struct LayoutInputs {
    std::string text;
    std::shared_ptr<Font> font;
    int pixelSize = 0, fontSize = 0;
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool operator==(const LayoutInputs&) const = default;
  };
  mutable LayoutInputs m_LaidOutFrom;
  mutable bool m_HasLayout = false;
  mutable std::vector<LaidOutLine> m_Lines;
};

// Rendered text lines shared by every Text element.
class TextCache {
 public:
  static TextCache& Global();
  // The white glyph run of `line`; null for an empty line or a font that
  // cannot be opened (reported once per font file).
  std::shared_ptr<const SpriteImage> Line(const Font& font, int pixelSize, const std::string& line);
  std::size_t size() const { return m_Lines.size(); }
  void Clear() { m_Lines.clear(); }
  static constexpr std::size_t kCapacity = 1024;

 private:
  struct Entry {
    std::shared_ptr<const SpriteImage> image;
    std::uint64_t lastUse = 0;
  };
  std::unordered_map<std::string, Entry> m_Lines;
  std::uint64_t m_Clock = 0;
};

}  // namespace engine
