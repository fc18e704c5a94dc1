#pragma once
// SVG documents read before they are decoded: the size they declare, and
// their dashed outlines cut into dashes.
//
// The size is what the decoder rasterises at: the `width` and `height` of the
// <svg> element in user units (px, or none) or absolute units (pt, pc, mm,
// cm, in at 96 pixels an inch), else the matching side of its `viewBox`.
// With several <svg> elements each side is the largest any of them declares.
//
// SDL_image's SVG rasteriser strokes the last, unfinished dash of a dashed
// outline from per-point data it never computed for that dash: whatever the
// heap held before. Depending on what the process allocated earlier, that
// dash is drawn fine or as long stray wedges across the image. Every dashed
// shape is therefore rewritten as the same shape without its outline (its
// fill kept) followed by a plain path holding one open sub-path per dash,
// which the rasteriser strokes correctly.
//
// Dashing follows the document's own rules: the pattern (doubled when it has
// an odd count of lengths) in user units, shifted by stroke-dashoffset,
// restarted on every sub-path; a pattern with a negative length or a zero
// total draws solid. Attributes and `style` declarations count, inherited
// from enclosing groups; style sheets and classes are not consulted (their
// patterns draw solid). Shapes inside defs, clip paths, masks, patterns,
// markers and symbols are not cut (nor dashed).

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SvgSize {
  double width = 0, height = 0;
};

// The declared size; nullopt when a side is declared nowhere (the decoder
// would size the picture by what it draws).
std::optional<SvgSize> SvgDeclaredSize(std::string_view svg);

// The largest coordinate, length or radius a dashed shape may have.
inline constexpr double kMaxSvgCoordinate = 1e6;

// The document with its dashed outlines cut into dashes, or nullopt when it
// mentions no dash pattern. The decoder is never left a pattern to dash: it
// would take minutes over a long outline with a tiny pattern, and it finds
// patterns this rewriter does not read (style sheets, shapes inside clip
// paths, markers and symbols, markup after a broken tag), so every
// "dasharray" left in the text is renamed and those outlines are drawn solid,
// as are patterns beyond 100000 dashes a shape.
// Malformed markup or path data does not throw: a shape is dashed as far as
// its data reads. A number of a dashed shape's geometry that is not finite
// (nan, inf, 1e400) or beyond kMaxSvgCoordinate, or a point that relative
// moves carry beyond it, throws std::runtime_error naming the shape.
std::optional<std::string> ExpandSvgDashes(std::string_view svg);

}  // namespace engine
