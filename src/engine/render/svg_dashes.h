#pragma once
// Dashed outlines in SVG documents, cut into their dashes before decoding.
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
// from enclosing groups; style sheets and classes are not consulted. Shapes
// inside defs, clip paths, masks, patterns, markers and symbols stay as they are.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The document with its dashed outlines cut into dashes, or nullopt when it
// has none. Malformed markup or path data never throws: a shape is dashed as
// far as its data reads.
std::optional<std::string> ExpandSvgDashes(std::string_view svg);

}  // namespace engine
