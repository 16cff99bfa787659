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
    if (c.bad >= 0) {
      EXPECT_EQ(bad, static_cast<size_t>(c.bad)) << c.text;
    }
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

// proof find over the fixture page: every match of a forward walk, the
// refusals with their reasons.
TEST(ProofProgram, FindListsEveryMatchOfAPage) {
  const std::string page = "'" + std::string(QV_SOURCE_DIR) + "/tests/fixtures/proofing/search_page.htm'";
  ProofRun cats = run_proof("find -o words cat " + page, "");
  EXPECT_EQ(cats.status, 0) << cats.err;
  EXPECT_EQ(cats.out,
            "HTML/BODY/P\t4\t7\tcat\n"
            "HTML/BODY/P\t26\t29\tCat\n"
            "HTML/BODY/P[3]\t17\t20\tcat\n"
            "HTML/BODY/P[4]\t7\t10\tcat\n");
  // Across the entity reference, and the text matched read as UTF-8.
  ProofRun across = run_proof("find rrowing " + page, "");
  EXPECT_EQ(across.out, "HTML/BODY/P[2]\t3\t8\trrowing\n");
  ProofRun accented = run_proof("find -o case 'FA\u00c7ADE' " + page, "");
  EXPECT_EQ(accented.out, "");
  ProofRun folded = run_proof("find 'FA\u00c7ADE' " + page, "");
  EXPECT_EQ(folded.out, "HTML/BODY/P[2]\t9\t15\tfa\u00e7ade\n");
  ProofRun tags = run_proof("find -k '*old-style-text*' '<LI>' " + page, "");
  EXPECT_EQ(tags.out,
            "HTML/BODY/UL/LI\t0\t0\t\n"
            "HTML/BODY/UL/LI/UL/LI\t0\t0\t\n"
            "HTML/BODY/UL/LI[2]\t0\t0\t\n"
            "HTML/BODY/OL/LI\t0\t0\t\n"
            "HTML/BODY/OL/LI[2]\t0\t0\t\n"
            "HTML/BODY/OL/LI[3]\t0\t0\t\n");
  ProofRun structure = run_proof("find -k sgml '<OL><LI>.*</LI><LI>b.</LI><LI>.*</LI></OL>' " + page, "");
  EXPECT_EQ(structure.status, 0) << structure.err;
  EXPECT_EQ(structure.out.substr(0, structure.out.find('\t')), "HTML/BODY") << structure.out;

  ProofRun bad = run_proof("find -k regexp 'a(b' " + page, "");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("offset"), std::string::npos) << bad.err;
  EXPECT_EQ(run_proof("find -o colour x " + page, "").status, 1);
  EXPECT_EQ(run_proof("find x /nonexistent/page.htm", "").status, 2);
  EXPECT_EQ(run_proof("find x", "").status, 1);
}

// proof access and proof extensions over a page: the check's summary, and
// the report lines of each set the page uses, extension sets first.
TEST(ProofProgram, AccessAndExtensionsReportOnAPage) {
  const std::string page = "'" + std::string(QV_SOURCE_DIR) + "/tests/fixtures/proofing/checks_page.htm'";
  ProofRun access = run_proof("access " + page, "");
  EXPECT_EQ(access.status, 0) << access.err;
  EXPECT_EQ(access.out,
            "A total of 3 inaccessible elements were found:\n\n1 IMG without ALT text\n"
            "1 ANCHOR with missing or inappropriate link text\n1 Inaccessible text element\n");
  ProofRun extensions = run_proof("extensions " + page, "");
  EXPECT_EQ(extensions.status, 0) << extensions.err;
  EXPECT_EQ(extensions.out,
            "Netscape Navigator: element BLINK\n"
            "Netscape Navigator: attribute MARGINWIDTH for element BODY\n"
            "Microsoft Internet Explorer: attribute LEFTMARGIN for element BODY\n"
            "HTML 2.0: element DIV\n");
  EXPECT_EQ(run_proof("access /no/such/page.htm", "").status, 2);
}

}  // namespace
