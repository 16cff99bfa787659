#include "tests/sgml/external_files_fixture.h"

#include <unistd.h>

#include <fstream>

#include "libnvlocal/rc_init.h"
#include "sgml/external_id_map.h"
#include "tests/sgml/decl_test_host.h"

void ExternalFilesTest::SetUp() {
  reset_configuration();
  dir_ = std::filesystem::temp_directory_path() /
         ("qv_extfiles_" + std::to_string(::getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  external_id_map().forgetSettings();
}

void ExternalFilesTest::TearDown() {
  reset_configuration();
  external_id_map().forgetSettings();
  external_id_map().free();
  std::filesystem::remove_all(dir_);
}

std::string ExternalFilesTest::write(const std::string& name, const std::string& text) {
  std::filesystem::path path = dir_ / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path.string();
}

void ExternalFilesTest::configure(const std::vector<std::string>& settings) {
  std::string text;
  for (const std::string& line : settings) text += line + "\n";
  std::string config = write("qvapp4.ini", text);
  args_ = {"/usr/local/bin/qvapp4", "-nvdir", dir(), "-nvconfig", config};
  argv_.clear();
  for (std::string& arg : args_) argv_.push_back(arg.data());
  argv_.push_back(nullptr);
  int argc = static_cast<int>(args_.size());
  ASSERT_EQ(init_configuration("qvapp4", argc, argv_.data()), 0);
  external_id_map().forgetSettings();
}

namespace {

// Catalog tokens: quoted strings or words; "--" comments dropped.
std::vector<std::string> catalogTokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (text.compare(i, 2, "--") == 0) {
      std::size_t end = text.find("--", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '"' || c == '\'') {
      std::size_t end = text.find(c, i + 1);
      if (end == std::string::npos) end = text.size();
      tokens.push_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      std::size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      tokens.push_back(text.substr(start, i - start));
    }
  }
  return tokens;
}

std::string escapeRegexp(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.[]|()*+?").find(c) != std::string::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string mapFromCatalogs(const std::vector<std::string>& catalogs) {
  std::string map;
  for (const std::string& catalog : catalogs) {
    std::filesystem::path folder = std::filesystem::path(catalog).parent_path();
    std::vector<std::string> tokens = catalogTokens(fileText(catalog));
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
      if (tokens[i] != "PUBLIC") continue;
      map += "\"^" + escapeRegexp(tokens[i + 1]) + "$\" ~ \"" + (folder / tokens[i + 2]).string() + "\"\n";
      i += 2;
    }
  }
  return map;
}
