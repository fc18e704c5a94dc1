// zarn-save: inspect and repair a player's save file.
//
//   zarn-save decode FILE          print the deciphered record
//   zarn-save encode FILE < TEXT   encipher TEXT into FILE (replacing it safely)
//
// The key is the application identifier the game was built with, or
// --app-id ID for a save from another build.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

#include "data/UserData.h"
#include "data/ZREncrypt.h"
#include "data/ZRSaveData.h"
#include "engine/core/resources.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fputs(
      "usage: zarn-save [--app-id ID] decode FILE\n"
      "       zarn-save [--app-id ID] encode FILE < TEXT\n"
      "decode prints the record kept in FILE; encode checks that TEXT is a player record\n"
      "and writes it enciphered to FILE (through a temporary file, so FILE is never left half written).\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Over a file-size limit a write then fails and is reported, instead of
  // the signal ending the tool without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string key = ZARN_APP_ID;
  int i = 1;
  if (i + 1 < argc && std::string(argv[i]) == "--app-id") {
    key = argv[i + 1];
    i += 2;
  }
  if (argc - i != 2) return Usage();
  std::string command = argv[i];
  fs::path file = argv[i + 1];

  if (command == "decode") {
    std::string bytes;
    try {
      bytes = engine::Resources::ReadFile(file, Zarn::ZRSaveData::kMaxFileBytes);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zarn-save: %s\n", e.what());
      return 1;
    }
    // The game never writes an empty save: a record is never empty text.
    if (bytes.empty()) {
      std::fprintf(stderr, "zarn-save: %s is empty, so it holds no record\n", file.string().c_str());
      return 1;
    }
    auto text = Zarn::ZREncrypt::DecryptToString(
        Zarn::ZREncrypt::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), key);
    if (!text) {
      std::fprintf(stderr, "zarn-save: %s does not decipher with this key (wrong --app-id, or a damaged file)\n",
                   file.string().c_str());
      return 1;
    }
    std::cout << *text << "\n";
    std::cout.flush();
    if (!std::cout) {
      std::fprintf(stderr, "zarn-save: cannot write the record of %s to standard output\n", file.string().c_str());
      return 1;
    }
    return 0;
  }
  if (command == "encode") {
    const fs::path name = file.filename();
    if (name.empty() || name == "." || name == "..") {
      std::fprintf(stderr, "zarn-save: %s names a folder, not a file\n", file.string().c_str());
      return 1;
    }
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
      std::fprintf(stderr, "zarn-save: %s is a directory, not a save file\n", file.string().c_str());
      return 1;
    }
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      std::fprintf(stderr, "zarn-save: cannot read the record from standard input\n");
      return 1;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    try {
      UserDataFromJsonText(text);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zarn-save: the text is not a player record: %s\n", e.what());
      return 1;
    }
    Zarn::ZRSaveData& store = Zarn::ZRSaveData::SP();
    store.SetDataFolder(file.has_parent_path() ? file.parent_path() : fs::current_path());
    store.Init(key);
    if (!store.WriteData(name.string(), text)) {
      std::fprintf(stderr, "zarn-save: %s was not written; it is left as it was\n", file.string().c_str());
      return 1;
    }
    return 0;
  }
  return Usage();
}
