#pragma once
// The level makers' asset check (`zarn --validate`): loads every asset of a
// resource root without running the game and reports every problem found,
// each with its file (relative to the root), a JSON pointer into that file
// and what is wrong.

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace validate {

struct Problem {
  std::string file;     // relative to the resource root (or the replay folder)
  std::string pointer;  // JSON pointer, "" for the whole file
  std::string problem;
};

struct ValidateOptions {
  std::filesystem::path assets;   // the resource root
  std::filesystem::path replays;  // replay files to check; empty or missing: none
};

// The extensions a resource path may stand for, longest first.
const std::vector<std::string>& ResourceExtensions();
// Whether a plain string of a scene or template reads as a resource path: its
// first part is a folder of the root (or it tries to leave the root). Such a
// string that names no file is a missing resource.
bool LooksLikeResourcePath(const std::filesystem::path& root, const std::string& text);

// `token` as one step of a JSON pointer ("~" as "~0", "/" as "~1").
std::string EscapePointerToken(std::string_view token);

// Every problem of the tree, in a stable order. The game's types must be
// registered in the global type registry (they are registered here when
// they are not yet).
std::vector<Problem> ValidateAssets(const ValidateOptions& options);

// Prints each problem as "file: pointer: problem", one a line, then the count.
// Returns 0 when there is none, 1 otherwise.
int RunValidate(const ValidateOptions& options, std::ostream& out);

}  // namespace validate
