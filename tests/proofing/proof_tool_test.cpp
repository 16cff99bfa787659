// The proof tool: words and sentences of UTF-8 text, listed by the
// functions and by the program itself, and the refusal of text that code
// page 1252 cannot hold.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "libnvlocal/cp1252.h"
#include "libnvlocal/text_tokenizer.h"
#include "qv_test_paths.h"
#include "tools/proof/proof_text.h"

namespace {

namespace fs = std::filesystem;

std::string cp1252(const std::string& utf8) {
  size_t bad = 0;
  return utf8_to_cp1252_strict(utf8, &bad).value_or("(not code page 1252)");
}

TEST(ProofText, WordsWithOffsetsInCharacters) {
  TextTokenizer t;
  EXPECT_EQ(list_words(t, cp1252("Caf\u00e9 costs $1,000 -- don't!")),
            "0\t4\tCaf\u00e9\n5\t10\tcosts\n11\t17\t$1,000\n18\t20\t--\n21\t26\tdon't\n");
  EXPECT_EQ(list_words(t, ""), "");
  EXPECT_EQ(list_words(t, "  \n "), "");
}

TEST(ProofText, SentencesOnePerLine) {
  TextTokenizer t;
  EXPECT_EQ(list_sentences(t, cp1252("  J. Smith saw Fig. 2.\nIt was   fine!  Then\nmore")),
            "J. Smith saw Fig. 2.\nIt was   fine!\nThen more\n");
  EXPECT_EQ(list_sentences(t, "   "), "");
}

TEST(ProofText, StrictUtf8Reading) {
  struct Case {
    const char* text;
    long bad;  // -1: read
  } cases[] = {
      {"plain", -1},        {"\xe2\x82\xac", -1},  // the euro sign is 0x80
      {"a\xe4\xb8\x80", 1},                        // a character the code page lacks
      {"ab\xc3", 2},                               // cut short
      {"\xc0\xaf", 0},                             // overlong
      {"\xed\xa0\x80", 0},                         // a surrogate
      {"x\x80", 1},                                // a stray continuation byte
  };
  for (const Case& c : cases) {
    size_t bad = 99;
    auto text = utf8_to_cp1252_strict(c.text, &bad);
    EXPECT_EQ(text.has_value(), c.bad < 0) << c.text;
    if (c.bad >= 0) EXPECT_EQ(bad, static_cast<size_t>(c.bad)) << c.text;
  }
  EXPECT_EQ(cp1252("\xe2\x82\xac"), "\x80");
}

// The program: status, output and error output of one run on the input.
struct ProofRun {
  int status = -1;
  std::string out, err;
};

ProofRun run_proof(const std::string& command, const std::string& input) {
  const fs::path folder = fs::temp_directory_path() / ("qv_proof_" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "in", std::ios::binary) << input;
  const std::string line = std::string(QV_BINARY_DIR) + "/bin/proof " + command + " < " + (folder / "in").string() +
                           " > " + (folder / "out").string() + " 2> " + (folder / "err").string();
  ProofRun run;
  int status = std::system(line.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  run.out = read(folder / "out");
  run.err = read(folder / "err");
  fs::remove_all(folder);
  return run;
}

TEST(ProofProgram, ListsWordsAndSentencesAndRefusesForeignCharacters) {
  ProofRun words = run_proof("words", "well-known na\u00efve");
  EXPECT_EQ(words.status, 0) << words.err;
  EXPECT_EQ(words.out, "0\t10\twell-known\n11\t16\tna\u00efve\n");
  ProofRun sentences = run_proof("sentences", "One. Two? e.g. three");
  EXPECT_EQ(sentences.status, 0);
  EXPECT_EQ(sentences.out, "One.\nTwo?\ne.g. three\n");
  ProofRun foreign = run_proof("words", "snow \u2603");
  EXPECT_EQ(foreign.status, 2);
  EXPECT_EQ(foreign.out, "");
  EXPECT_NE(foreign.err.find("byte 5"), std::string::npos) << foreign.err;
  EXPECT_EQ(run_proof("spell", "").status, 1);
}

}  // namespace
