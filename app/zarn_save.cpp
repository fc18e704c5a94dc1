// zarn-save: inspect and repair a player's save file.
//
//   zarn-save decode FILE          print the deciphered record
//   zarn-save encode FILE < TEXT   encipher TEXT into FILE (replacing it safely)
//
// The key is the application identifier the game was built with, or
// --app-id ID for a save from another build.
//
// The plug-in configuration resources (assets/ZRADSCfg.bytes, ...) take the
// plug-in key the game was built with, or --key KEY:
//
//   zarn-save config-decode FILE          print the deciphered configuration
//   zarn-save config-encode FILE < TEXT   encipher TEXT into FILE (replacing it safely)

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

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
      "       zarn-save [--key KEY] config-decode FILE\n"
      "       zarn-save [--key KEY] config-encode FILE < TEXT\n"
      "decode prints the record kept in FILE; encode checks that TEXT is a player record\n"
      "and writes it enciphered to FILE (through a temporary file, so FILE is never left half written).\n"
      "config-decode and config-encode do the same for a plug-in configuration resource, with the plug-in key.\n",
      stderr);
  return 2;
}

// The verbs for the plug-in configuration resources: `[--key KEY]
// config-decode FILE` and `[--key KEY] config-encode FILE < TEXT`. Returns
// false for any other command line, which the save verbs then read.
bool ConfigVerb(int argc, char** argv, int& status) {
  std::string key = ZARN_PLUGIN_KEY;
  int i = 1;
  if (i + 1 < argc && std::string(argv[i]) == "--key") {
    key = argv[i + 1];
    i += 2;
  }
  if (argc - i != 2) return false;
  const std::string command = argv[i];
  if (command != "config-decode" && command != "config-encode") return false;
  const fs::path file = argv[i + 1];
  status = 1;
  if (key.empty()) {
    std::fputs("zarn-save: --key needs a key\n", stderr);
    return true;
  }
  if (command == "config-decode") {
    std::string bytes;
    try {
      bytes = engine::Resources::ReadFile(file);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zarn-save: %s\n", e.what());
      return true;
    }
    auto text = Zarn::ZREncrypt::DecryptToString(
        Zarn::ZREncrypt::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), key);
    if (!text) {
      std::fprintf(stderr, "zarn-save: %s does not decipher with this key (wrong --key, or a damaged file)\n",
                   file.string().c_str());
      return true;
    }
    std::cout << *text << "\n";
    status = 0;
    return true;
  }
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) {
    std::fputs("zarn-save: no configuration text on the standard input\n", stderr);
    return true;
  }
  const Zarn::ZREncrypt::Bytes bytes = Zarn::ZREncrypt::Encrypt(text, key);
  // Written beside FILE and renamed over it, so FILE is never half written.
  const fs::path tmp = file.string() + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::fprintf(stderr, "zarn-save: cannot write %s\n", tmp.string().c_str());
      std::error_code ec;
      fs::remove(tmp, ec);
      return true;
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    std::fprintf(stderr, "zarn-save: cannot replace %s: %s\n", file.string().c_str(), ec.message().c_str());
    fs::remove(tmp, ec);
    return true;
  }
  status = 0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Over a file-size limit a write then fails and is reported, instead of
  // the signal ending the tool without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  if (int status = 0; ConfigVerb(argc, argv, status)) return status;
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
