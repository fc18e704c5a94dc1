#pragma once
// How the process's allocator gives memory back.
//
// The game allocates pictures by the megabyte (decoded images, their
// textures, drawn quads) and frees them on every scene change and during
// animations. glibc serves a large block from its own mapping and returns it
// on free, but after the first such free it raises that threshold to the
// freed block's size, so that later pictures come from the heap, where a
// freed block in the middle cannot go back to the system: the resident size
// then stays at its highest point for the rest of the run. Fixing the
// threshold keeps every block of a picture's size in a mapping of its own.

namespace engine {

// Blocks this large or larger always get a mapping of their own.
inline constexpr int kOwnMappingBytes = 128 * 1024;

// Fixes the allocator's thresholds (a no-op where the C library has no such
// setting). Call once, early in main, before anything large is allocated.
void KeepLargeBlocksReturnable();

}  // namespace engine
