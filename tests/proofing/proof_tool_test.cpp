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

ProofRun run_proof_in_env(const std::string& environment, const std::string& command, const std::string& input = "");

ProofRun run_proof(const std::string& command, const std::string& input) { return run_proof_in_env("", command, input); }

// The same, with an environment assignment ("NAME=VALUE") before it.
ProofRun run_proof_in_env(const std::string& environment, const std::string& command, const std::string& input) {
  const fs::path folder = fs::temp_directory_path() / ("qv_proof_" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "in", std::ios::binary) << input;
  const std::string line = environment + " " + std::string(QV_BINARY_DIR) + "/bin/proof " + command + " < " + (folder / "in").string() +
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

// proof check over the installed lexicons and proof dict over a user
// dictionary of its own, as a person runs them.
TEST(ProofProgram, ChecksWordsAndKeepsAUserDictionary) {
  ProofRun american = run_proof("check teh receive NASA. Quorvel", "");
  EXPECT_EQ(american.status, 0) << american.err;
  EXPECT_EQ(american.out, "teh\trefused\nreceive\tok\t4\nNASA.\tok\t4\nQuorvel\trefused\n");
  ProofRun german = run_proof("-l german check Arbeitszimmerlampe STRASSE Arbeitzimmer 'Größe' 'Grösse'", "");
  EXPECT_EQ(german.status, 0) << german.err;
  EXPECT_EQ(german.out, "Arbeitszimmerlampe\tok\t4\nSTRASSE\tok\t4\nArbeitzimmer\trefused\nGröße\tok\t4\nGrösse\trefused\n");

  const fs::path folder = fs::temp_directory_path() / ("qv_proof_dict_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string dict = "'" + (folder / "mine.dct").string() + "'";
  EXPECT_EQ(run_proof("dict create " + dict, "").status, 0);
  ProofRun added = run_proof("dict add " + dict + " Quorvel McDonald 'teh;the' 'café' zzyzx", "");
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(run_proof("dict delete " + dict + " zzyzx", "").status, 0);
  EXPECT_EQ(run_proof("dict list " + dict, "").out, "café\nMcDonald\nQuorvel\nteh;the\n");
  EXPECT_EQ(run_proof("dict find " + dict + " Quorvel zzyzx", "").out, "Quorvel\t2\nzzyzx\t0\n");
  ProofRun with = run_proof("-d " + dict + " check Quorvel quorvel receive", "");
  EXPECT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(with.out, "Quorvel\tok\t5\nquorvel\trefused\nreceive\tok\t4\n");

  // A dictionary of another language, an unknown language, missing files.
  ProofRun other = run_proof("-l GERMAN -d " + dict + " check Quorvel", "");
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("(103)"), std::string::npos) << other.err;
  EXPECT_EQ(run_proof("-l KLINGON check word", "").status, 1);
  ProofRun elsewhere = run_proof_in_env("system_dict_path=" + (folder / "none").string(), "check word");
  EXPECT_EQ(elsewhere.status, 2);
  EXPECT_NE(elsewhere.err.find("usa00.lex"), std::string::npos) << elsewhere.err;
  EXPECT_EQ(run_proof("dict frobnicate " + dict, "").status, 1);
  fs::remove_all(folder);
}

// proof thesaurus over the installed American thesaurus, as the
// Thesaurus dialog will show it.
TEST(ProofProgram, ThesaurusShowsMeaningsWithTheirRelations) {
  ProofRun happy = run_proof("-l AMERICAN thesaurus happy", "");
  ASSERT_EQ(happy.status, 0) << happy.err;
  const std::string first = happy.out.substr(0, happy.out.find("\n2) "));
  EXPECT_NE(first.find("\nAntonyms: unhappy\n"), std::string::npos) << first;
  std::ifstream golden(std::string(QV_SOURCE_DIR) + "/tests/fixtures/proofing/thesaurus_happy.txt", std::ios::binary);
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(happy.out.substr(0, happy.out.find("4) ")), expected.str());

  ProofRun walked = run_proof("thesaurus walked", "");
  ASSERT_EQ(walked.status, 0) << walked.err;
  EXPECT_NE(walked.out.find("1) verb       past/past participle of walk: travel\n"), std::string::npos) << walked.out;
  EXPECT_NE(walked.out.find("See Also: traveled, go, moved"), std::string::npos) << walked.out;

  // "break" has 71 meanings in the data: the engine gives at most 50.
  ProofRun many = run_proof("thesaurus break", "");
  ASSERT_EQ(many.status, 0) << many.err;
  EXPECT_NE(many.out.find("\n50) "), std::string::npos);
  EXPECT_EQ(many.out.find("\n51) "), std::string::npos);

  ProofRun none = run_proof("thesaurus zzyzx", "");
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(run_proof("-l PORTUGUESE thesaurus casa", "").status, 2);
  EXPECT_EQ(run_proof("thesaurus", "").status, 1);
}

// proof detect over the installed American lexicon: where the spell check
// will stop in a text, and where it will not.
TEST(ProofProgram, DetectShowsWhereTheSpellCheckStops) {
  struct Case {
    const char* options;
    const char* text;
    const char* out;
  };
  const Case cases[] = {
      {"-l AMERICAN", "The the cat sat on teh mat", "4 3 5\n19 3 11\n"},
      {"", "Look at xiv and 1,234.5 here", ""},
      {"", "It was late. the dog's well-known bark", "13 1 12\n"},
      {"", "\u201cLook\u201d teh", "7 3 11\n"},  // offsets in characters, not UTF-8 bytes
      {"", "teh", "0 3 11\n"},
      {"", "", ""},
      {"-l german", "Das Haus ist gro\u00df. das ist 12,5 km", "19 1 12\n"},
  };
  for (const Case& c : cases) {
    ProofRun run = run_proof(std::string(c.options) + " detect", c.text);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << c.text;
  }
  EXPECT_EQ(run_proof("detect extra", "").status, 1);
  EXPECT_EQ(run_proof("detect", "snow \u2603").status, 2);
  EXPECT_EQ(run_proof("-l KLINGON detect", "word").status, 1);
}

// proof suggest over the installed American lexicon and a user dictionary
// of its own, as a person runs it.
TEST(ProofProgram, SuggestOffersCorrectionsBestFirst) {
  const auto first_line = [](const std::string& out) { return out.substr(0, out.find('\n')); };
  const struct {
    const char* word;
    const char* first;
  } cases[] = {{"teh", "the"}, {"recieve", "receive"}, {"Recieve", "Receive"}, {"RECIEVE", "RECEIVE"}, {"Pariss", "Paris"}};
  for (const auto& c : cases) {
    ProofRun run = run_proof(std::string("-l AMERICAN suggest ") + c.word, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(first_line(run.out), c.first) << c.word << ": " << run.out;
  }
  const fs::path folder = fs::temp_directory_path() / ("qv_proof_suggest_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string dict = "'" + (folder / "mine.dct").string() + "'";
  EXPECT_EQ(run_proof("dict create " + dict, "").status, 0);
  EXPECT_EQ(run_proof("dict add " + dict + " Quorvel", "").status, 0);
  ProofRun mine = run_proof("-d " + dict + " suggest quorvle", "");
  EXPECT_EQ(mine.status, 0) << mine.err;
  EXPECT_EQ(first_line(mine.out), "Quorvel") << mine.out;
  fs::remove_all(folder);
  EXPECT_EQ(run_proof("suggest", "").status, 1);
  EXPECT_EQ(run_proof("suggest two words", "").status, 1);
}

// proof hyphenate and proof syllables over the installed patterns, as a
// person runs them.
TEST(ProofProgram, HyphenateShowsWhereWordsBreakAndSyllablesCountsThem) {
  ProofRun american = run_proof("-l AMERICAN hyphenate cat hyphenation Hyphenation", "");
  EXPECT_EQ(american.status, 0) << american.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < american.out.size();) {
    const std::size_t end = american.out.find('\n', at);
    lines.push_back(american.out.substr(at, end - at));
    at = end == std::string::npos ? american.out.size() : end + 1;
  }
  ASSERT_EQ(lines.size(), 3u) << american.out;
  EXPECT_EQ(lines[0], "cat");
  EXPECT_NE(lines[1].find('-'), std::string::npos) << lines[1];
  std::string joined = lines[1];
  std::erase(joined, '-');
  EXPECT_EQ(joined, "hyphenation");
  EXPECT_EQ(lines[2].substr(1), lines[1].substr(1)) << "case does not change the breaks";
  ProofRun german = run_proof("-l german hyphenate Zucker Gr\u00f6\u00dfenordnung", "");
  EXPECT_EQ(german.status, 0) << german.err;
  EXPECT_EQ(german.out, "Zu-cker\nGr\u00f6-\u00dfen-ord-nung\n");
  EXPECT_EQ(run_proof("hyphenate", "").status, 1);
  ProofRun syllables = run_proof("-l AMERICAN syllables cat hyphenation well-known", "");
  EXPECT_EQ(syllables.status, 0) << syllables.err;
  EXPECT_EQ(syllables.out, "1\n3\n2\n");
  EXPECT_EQ(run_proof("syllables", "").status, 1);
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

// proof spell walks a page with the spell walker: each misspelling once,
// with its node and offset, the repeated word and a word after hyphens
// included as the Check Spelling dialog would find them; without a lexicon
// it refuses.
TEST(ProofProgram, SpellListsEachMisspellingOfAPageOnce) {
  const std::string page = "'" + std::string(QV_SOURCE_DIR) + "/tests/proofing/scripts/spelling/spelling.html'";
  ProofRun spell = run_proof("spell " + page, "");
  EXPECT_EQ(spell.status, 0) << spell.err;
  EXPECT_EQ(spell.out, "teh\t/0/1/0\t15\nrecieve\t/0/1/1\t24\n");
  ProofRun elsewhere = run_proof_in_env("system_dict_path=/no/such/folder", "spell " + page);
  EXPECT_EQ(elsewhere.status, 2);
  EXPECT_NE(elsewhere.err.find("/no/such/folder"), std::string::npos) << elsewhere.err;
}

}  // namespace
