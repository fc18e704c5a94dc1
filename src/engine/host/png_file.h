#pragma once
// PNG files written so that a failure is seen and nothing good is lost.
//
// The picture is encoded in memory, written to a new file beside the target
// (created exclusively, never through a link), synced, and renamed over the
// target; a failed write (a full disk, a file-size limit, a read-only folder)
// removes that file and leaves whatever was at the target as it was. A target
// that already exists as something other than a regular file (a device such
// as /dev/stdout, a FIFO with a reader) is written in place; a target that is
// a link to a regular file keeps its link and has the file replaced.

#include <string>

struct SDL_Surface;

namespace engine {

// Writes `surface` as a PNG at `path`; false with the problem in `error`.
bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace engine
