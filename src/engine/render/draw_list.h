#pragma once
// The frame as a list of draws, kept from one frame to the next so that only
// what changed is drawn again.
//
// Passes record into a DrawList with the SpriteBatch's own calls (AddQuad,
// AddTriangles, Flush), plus opaque fills and the clip. Every draw keeps what
// decides its pixels (picture, corners, colours, texture coordinates, clip)
// and the rectangle of target pixels it may touch. ChangedAreas compares two
// lists: a pixel outside every draw that one list has and the other lacks
// (or has at another place in the order) is made by the same draws in the
// same order in both, so it keeps its colour. DrawListPixels draws a list, or
// the part of it that meets one rectangle, through a SpriteBatch under a clip.
//
// Pictures are SpriteImages, whose pixels never change once made (new text
// is a new image), and a list holds the images it names: one image is one
// texture for as long as a list can be compared with another.
//
// Every list starts with an opaque fill of the whole target, and a draw that
// paints the whole target opaquely drops everything recorded before it, so
// what a list draws never depends on what the target held before: drawing
// the part of a list within a rectangle makes those pixels as drawing the
// whole list does.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SpriteBatch;
class SpriteImage;
class TextureCache;

struct DrawCommand {
  enum class Kind : std::uint8_t { Fill, Quad, Triangles };
  Kind kind = Kind::Fill;
  bool clipped = false;
  SDL_Rect clip{};                           // when clipped
  SDL_Rect bounds{};                         // target pixels the draw may change (never empty)
  SDL_Color colour{};                        // fills and quads
  std::shared_ptr<const SpriteImage> image;  // quads and triangles; null for plain colour
  std::array<SDL_FPoint, 4> corners{};       // quads, as SpriteBatch::AddQuad takes them
  Rect uv;                                   // quads
  // Triangles: their vertices and indices in the list's own arrays.
  std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  std::uint64_t hash = 0;  // of everything above but the bounds
};

class DrawList {
 public:
  // Starts an empty list for a `width` x `height` target, with the opaque
  // black fill of the whole target that everything is drawn over. `textures`
  // (when given) tells which images can be drawn at all, so that only a
  // picture that will be drawn counts as covering the target.
  void Begin(int width, int height, TextureCache* textures = nullptr);

  // The SpriteBatch's calls, recorded.
  void AddQuad(const std::shared_ptr<const SpriteImage>& image, const std::array<SDL_FPoint, 4>& corners, Rect uv,
               SDL_Color colour);
  void AddTriangles(const std::shared_ptr<const SpriteImage>& image, const std::vector<SDL_Vertex>& vertices,
                    const std::vector<int>& indices);
  // Batching is the drawing's business: nothing to record.
  void Flush() {}
  // Draws recorded so far, as the batch would count calls made.
  int drawCalls() const { return static_cast<int>(m_Size); }

  // The clip for the draws that follow; null: the whole target.
  void SetClip(const SDL_Rect* clip);
  // `rect` filled with `colour` at full alpha, whatever the clip.
  void Fill(const SDL_Rect& rect, SDL_Color colour);

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  std::size_t size() const { return m_Size; }
  const DrawCommand& operator[](std::size_t i) const { return m_Commands[i]; }
  // A triangles draw's vertices and indices (count from the command).
  const SDL_Vertex* vertices(const DrawCommand& c) const { return m_Vertices.data() + c.firstVertex; }
  const int* indices(const DrawCommand& c) const { return m_Indices.data() + c.firstIndex; }
  // Whether draw `i` of this list and draw `j` of `other` are the same draw:
  // every field bit for bit, the image by identity.
  bool SameDraw(std::size_t i, const DrawList& other, std::size_t j) const;
  // Forgets the draws (and the images they hold); the list stays sized.
  void Clear();

 private:
  DrawCommand& Next();
  // Sets the clip, bounds and hash of the draw just filled in and keeps it;
  // drops it when it can touch no pixel.
  void Finish(DrawCommand& c, float x0, float y0, float x1, float y1);
  // Keeps the draw just filled in (the next spare one); one that covers the
  // target replaces everything before it.
  void Keep(DrawCommand& c);
  bool CoversTarget(const DrawCommand& c) const;

  // Commands past m_Size are spare. The triangles' vertices and indices lie
  // in two arrays of the list, in draw order, so that recording and comparing
  // a frame walk memory in order rather than a block per draw.
  std::vector<DrawCommand> m_Commands;
  std::vector<SDL_Vertex> m_Vertices;
  std::vector<int> m_Indices;
  std::size_t m_Size = 0;
  int m_Width = 0, m_Height = 0;
  bool m_Clipped = false;
  SDL_Rect m_Clip{};
  TextureCache* m_Textures = nullptr;
};

// Rectangles of the target (in no order, possibly overlapping) outside which
// drawing `before` and drawing `after` make the same pixels. The whole target
// when the two lists are for targets of different sizes.
std::vector<SDL_Rect> ChangedAreas(const DrawList& before, const DrawList& after);

// A few rectangles covering `areas` within a `width` x `height` target:
// overlapping and neighbouring ones are joined, at most `maxRects` are kept,
// and when they would cover more than `wholeShare` of the target the target
// itself is returned.
std::vector<SDL_Rect> MergeAreas(std::vector<SDL_Rect> areas, int width, int height, std::size_t maxRects = 8,
                                 double wholeShare = 0.5);

// Draws the draws of `list` that meet `area` (the whole target when null)
// through `batch` into `renderer`, clipped to `area`. With `eachApart` every
// draw is flushed on its own, so that how a draw's triangles are batched (and
// with them the pixels of SDL's software renderer, which joins two triangles
// of one call into a rectangle copy when it can) never depends on the draws
// beside it; drawing a part of a list then makes the pixels of the whole.
void DrawListPixels(const DrawList& list, const SDL_Rect* area, SDL_Renderer* renderer, SpriteBatch& batch,
                    bool eachApart);

}  // namespace engine
