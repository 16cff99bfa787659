#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "proofing/engine/languages.h"
#include "qv_test_paths.h"
#include "tools/lexbuild/lexicon_folder.h"
#include "tools/lexbuild/lexicon_sources.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSources = fs::path(QV_SOURCE_DIR) / "data" / "lexicons";

std::string read_all(const fs::path& path) {
  // Binary mode keeps every byte, line ends included, so that two runs can be compared exactly. A
  // file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const fs::path& path, const std::string& bytes) {
  // The stream does not make missing folders, so they are made first. An existing file is
  // replaced, which the damage test relies on, and the bytes are written out when the temporary
  // stream ends with the statement.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
  // Sorted by name, so two listings compare equal whatever order the folder is walked in.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = read_all(entry.path());
  return files;
}

class LexiconFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lexbuild_XXXXXX").string();
    // mkdtemp writes the real name over the six X's in place, so it needs the writable buffer, and
    // the string holds the folder's name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    root_ = folder_ / "root";
    output_ = folder_ / "lexicons";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the builder over the real sources; its status.
  int build(const fs::path& root) {
    // Both streams are emptied first, so a test finds only the messages of its latest call.
    out_.str("");
    err_.str("");
    return build_lexicon_folder(kSources.string(), output_.string(), root.string(), out_, err_);
  }
  int check() {
    out_.str("");
    err_.str("");
    return check_lexicon_folder(output_.string(), out_, err_);
  }
  // Stand-ins for the American English packages.
  void install_english() {
    // The check passes with "x" as the content of each of these, so the tests depend on the files
    // being present and not on what is in them.
    for (const char* name : {"usr/share/hunspell/en_US.dic", "usr/share/hunspell/en_US.aff",
                             "usr/share/hyphen/hyph_en_US.dic", "usr/share/mythes/th_en_US_v2.idx",
                             "usr/share/mythes/th_en_US_v2.dat"})
      write_all(root_ / name, "x\n");
  }

  fs::path folder_, root_, output_;
  std::ostringstream out_, err_;
};

std::set<std::string> names_of(const std::map<std::string, std::string>& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) names.insert(name);
  return names;
}

TEST_F(LexiconFolder, WritesEnvironmentsAndLinksOfInstalledPackagesOnly) {
  install_english();
  ASSERT_EQ(build(root_), 0) << err_.str();
  std::set<std::string> expected = {"usa00.lex", "eng.hyp", "usa91rcf.ths", "brt55rc0.ths"};
  for (int language = 1; language < kLanguageCatalan; ++language)
    expected.insert(std::string(language_stem(language)) + ".env");
  std::map<std::string, std::string> first = contents(output_);
  EXPECT_EQ(names_of(first), expected);
  // The link names the dictionary by its path without an ending, so one line stands for both the
  // .dic and the .aff file.
  EXPECT_EQ(first["usa00.lex"], "QVLEX 1\nlanguage 1\nhunspell " + (root_ / "usr/share/hunspell/en_US").string() + "\n");
  EXPECT_NE(first["brt55rc0.ths"].find("language 6\n"), std::string::npos);
  EXPECT_NE(first["brt55rc0.ths"].find("pos (verb) 11\n"), std::string::npos);
  // A missing package is a message on the ordinary output and not an error: the build above still
  // answered 0.
  EXPECT_NE(out_.str().find("lexbuild: GERMAN: " + (root_ / "usr/share/hunspell/de_DE.dic").string() +
                            " missing: spelling unavailable\n"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("lexbuild: BRITISH: " + (root_ / "usr/share/hunspell/en_GB.dic").string()),
            std::string::npos);
  EXPECT_EQ(out_.str().find("FINNISH"), std::string::npos) << "Finnish names no packaged file";

  // A second run changes no byte and writes no file.
  fs::file_time_type written = fs::last_write_time(output_ / "eng.env");
  ASSERT_EQ(build(root_), 0);
  EXPECT_EQ(contents(output_), first);
  // Equal bytes alone would not show that a file was written again with the same content; the
  // unchanged time does.
  EXPECT_EQ(fs::last_write_time(output_ / "eng.env"), written);

  ASSERT_EQ(check(), 0) << err_.str();
  // The 20 are the four package files and 16 environments.
  EXPECT_NE(out_.str().find("20 of 20 files read"), std::string::npos) << out_.str();

  // A package removed takes its link with it.
  fs::remove(root_ / "usr/share/hyphen/hyph_en_US.dic");
  ASSERT_EQ(build(root_), 0);
  EXPECT_FALSE(fs::exists(output_ / "eng.hyp"));
}

// Each kind of file is damaged in its own way: an environment cut short, a spelling link with the
// wrong language, a thesaurus link whose data is gone.
TEST_F(LexiconFolder, CheckReportsDamagedFilesThroughTheEnginesReaders) {
  install_english();
  ASSERT_EQ(build(root_), 0) << err_.str();
  std::string env = read_all(output_ / "frn.env");
  write_all(output_ / "frn.env", env.substr(0, env.size() - 3));
  // The text is well formed, but the build writes language 1 into this file, so only the language
  // number can give it away.
  write_all(output_ / "usa00.lex", "QVLEX 1\nlanguage 2\nhunspell x\n");
  fs::remove(root_ / "usr/share/mythes/th_en_US_v2.dat");
  EXPECT_EQ(check(), 1);
  EXPECT_NE(err_.str().find("lexbuild: frn.env: file is of wrong type (detect library)\n"), std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("lexbuild: usa00.lex: wrong current language or file (sc library: lexicon functions)\n"),
            std::string::npos);
  EXPECT_NE(err_.str().find("lexbuild: usa91rcf.ths: an attempt to open a file has failed (thesaurus library)\n"),
            std::string::npos);
  // Four of the 20 fail: the three named above and brt55rc0.ths, since the root held no thesaurus
  // but the one whose data file was removed.
  EXPECT_NE(out_.str().find("16 of 20 files read"), std::string::npos) << out_.str();
  fs::remove_all(output_);
  // The folder is made again so that the check meets an existing but empty one, not a missing one.
  fs::create_directories(output_);
  EXPECT_EQ(check(), 1) << "an empty folder is no lexicon folder";
}

// As a person builds it on a machine with the packages of install-deps.
TEST_F(LexiconFolder, InstalledPackagesGiveTheEnglishAndGermanFiles) {
  if (!fs::exists("/usr/share/hunspell/en_US.dic") || !fs::exists("/usr/share/hunspell/de_DE.dic"))
    GTEST_SKIP() << "the dictionary packages of install-deps are not installed";
  // Only the root is the real system; the output still goes to the temporary folder.
  ASSERT_EQ(build("/"), 0) << err_.str();
  std::set<std::string> names = names_of(contents(output_));
  // Looks for these names only and does not compare whole sets, because a machine may have further
  // packages installed.
  for (const char* name : {"usa00.lex", "eng.hyp", "usa91rcf.ths", "brt55rc0.ths", "grm25.lex", "grm.hyp",
                           "grm92.ths", "sgr.hyp", "fin.env", "sgr.env"})
    EXPECT_TRUE(names.count(name)) << name;
  EXPECT_FALSE(names.count("fin49.lex"));
  ASSERT_EQ(check(), 0) << err_.str();
}

TEST(LexiconSources, EnvironmentSourceErrorsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each error is searched for as a part of the message. The number is the line at fault. A
  // missing separator and too deep an inclusion are reported without one.
  const Case cases[] = {
      {"decimal-separator ,\ngroup-separator .\nword-prefx l'\n", ":3: unknown statement \"word-prefx\""},
      {"decimal-separator ,\ngroup-separator .\ntoken-ending . apart\n", ":3: \"apart\" is no flag of token-ending"},
      {"decimal-separator ,\ndecimal-separator .\n", ":2: the decimal-separator is given twice"},
      {"decimal-separator ,\ngroup-separator .\nnumber-prefix \xE2\x86\x92\n", ":3: \"\xE2\x86\x92\" is not in code page 1252"},
      {"decimal-separator ,\n", ": a separator is missing"},
      {"decimal-separator ,,\n", ":1: a separator is one character"},
      {"include self.env.txt\n", ": includes nest too deeply"},
      {"word-prefix\n", ":1: \"word-prefix\" without its text"},
  };
  std::string pattern = (fs::temp_directory_path() / "lexsource_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // The file must have this name, since the inclusion case names it and so includes itself without
  // end.
  fs::path source = fs::path(pattern) / "self.env.txt";
  for (const Case& c : cases) {
    write_all(source, c.text);
    // A new recipe and message for each case, so nothing read from one text can hide the failure
    // of the next.
    EnvRecipe recipe;
    std::string error;
    EXPECT_FALSE(read_env_source(source.string(), 3, &recipe, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
  }
  // The good text also covers a comment line, CR LF line ends and a character outside ASCII: the
  // three bytes E2 82 AC must come out as the single byte C9.
  write_all(source, "# French-like\r\ndecimal-separator ,\r\ngroup-separator .\r\nnumber-prefix \xE2\x82\xAC\r\n"
                    "number-suffix % apart\r\n");
  EnvRecipe recipe;
  std::string error;
  ASSERT_TRUE(read_env_source(source.string(), 3, &recipe, &error)) << error;
  EXPECT_EQ(recipe.decimal_separator, ',');
  ASSERT_EQ(recipe.lists[kEnvNumberPrefixes].size(), 1u);
  EXPECT_EQ(recipe.lists[kEnvNumberPrefixes][0].text, "\xC9") << "the euro sign in the engine's code page";
  EXPECT_EQ(recipe.lists[kEnvNumberSuffixes][0].flags, kEnvApart);
  fs::remove_all(pattern);
}

}  // namespace
