// The figures the Readability and Document Statistics dialogs show: which
// range the readability walk measures, and both listings of the proof tool
// over the statistics page on a machine without a lexicon, where every
// word's syllables come from the letter count instead of an error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "document/editing/document_services.h"
#include "proofing/engine/error_ring.h"
#include "proofing/report_figures.h"
#include "qv_test_paths.h"
#include "tests/app/app_test_support.h"
#include "tests/document/build/document_builder_fixture_test.h"

namespace {

namespace fs = std::filesystem;

std::string value_of(const std::vector<ReportFigure>& figures, int32_t id) {
  for (const ReportFigure& f : figures)
    if (f.valueId == id) return f.value;
  return "?";
}

// Runs the proof tool with the words in a fresh folder whose settings name
// no dictionary folder that exists; answers its output.
std::string run_proof(const std::string& words, int* status) {
  fs::path folder = app_test::make_test_folder("readability_proof");
  const std::string line = "cd " + folder.string() + " && XDG_CONFIG_HOME=" + folder.string() +
                           " system_dict_path=" + (folder / "none").string() + " " + QV_BINARY_DIR +
                           "/bin/proof " + words + " > out 2> err";
  int raw = std::system(line.c_str());
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::string out = app_test::read_file(folder / "out") + app_test::read_file(folder / "err");
  fs::remove_all(folder);
  return out;
}

fs::path page() { return fs::path(QV_SOURCE_DIR) / "tests/fixtures/proofing/stats_page.htm"; }

class ReadabilityFiguresTest : public builder_test::BuilderTest {};

TEST_F(ReadabilityFiguresTest, AnEmptySelectionMeasuresTheWholeDocument) {
  auto doc = std::make_unique<Document>();
  DocumentTarget target(*doc);
  HtmlLoader loader(&batch_loader_application());
  ASSERT_TRUE(builder_test::parse_stream(loader, target, builder_test::read_file(page().string())));
  DocNode* paragraph = nullptr;
  for (DocNode* n = doc->root(); n && !paragraph; n = n->nextInTree())
    if (n->isElement() && n->hasText() && std::string(static_cast<TextNode*>(n)->text().data()).rfind("The cat", 0) == 0)
      paragraph = n;
  ASSERT_NE(paragraph, nullptr);
  struct Case {
    const char* what;
    DocNode* node;
    uint32_t start, end;
    bool whole;
    const char* words;
  } cases[] = {
      // The title's 2 words, the paragraphs' 14, the entity's 5 and the
      // included section's 3; not the comment's, the instruction's or the
      // ignored section's.
      {"no selection", nullptr, 0, 0, true, "24"},
      {"a caret", paragraph, 4, 4, true, "24"},
      {"\"cat sat\"", paragraph, 4, 11, false, "2"},
      {"the paragraph", paragraph, 0, paragraph->length(), false, "9"},
  };
  for (const Case& c : cases) {
    bool whole = !c.whole;
    bool failed = true;
    std::vector<ReportFigure> figures = readability_figures(*doc, c.node, c.start, c.end, &whole, &failed);
    EXPECT_EQ(whole, c.whole) << c.what;
    EXPECT_FALSE(failed) << c.what;
    EXPECT_EQ(value_of(figures, 1004), c.words) << c.what;
  }
}

// The walk ends at the word the engine fails on ("dog", the page's 10th
// word); the engine's report is shown and the figures keep what was
// counted up to it.
TEST_F(ReadabilityFiguresTest, AnEngineFailureIsReportedAndKeepsTheCountsSoFar) {
  auto doc = std::make_unique<Document>();
  DocumentTarget target(*doc);
  HtmlLoader loader(&batch_loader_application());
  ASSERT_TRUE(builder_test::parse_stream(loader, target, builder_test::read_file(page().string())));
  document_services().proofing.syllableBreaks = [](const char* word) {
    if (std::strcmp(word, "dog") != 0) return 0;
    prox_set_error(kProxInternal, kModHyphenation);
    return -1;
  };
  builder_test::alerts().clear();
  bool whole = false;
  bool failed = false;
  std::vector<ReportFigure> figures = readability_figures(*doc, nullptr, 0, 0, &whole, &failed);
  document_services().proofing.syllableBreaks = nullptr;
  prox_reset_error_ring();
  EXPECT_TRUE(failed);
  EXPECT_EQ(value_of(figures, 1004), "10");
  EXPECT_FALSE(builder_test::alerts().empty());
}

TEST(ReadabilityFigures, ProofListsBothDialogsFiguresWithoutALexicon) {
  int status = -1;
  std::string readability = run_proof("readability " + page().string(), &status);
  EXPECT_EQ(status, 0) << readability;
  std::string stats = run_proof("stats " + page().string(), &status);
  EXPECT_EQ(status, 0) << stats;
  // 24 words of 31 syllables, each a quarter of its letters rounded up.
  EXPECT_EQ(readability,
            "Number of Words: 24\nNumber of Sentences: 5\nAverage Syllables Per Word: 1.3\n"
            "Average Words Per Sentence: 4.8\nReading Grade: 1.5\n");
  // The lines from the document type on (the files before them are paths
  // of this machine).
  const std::string from = "Document Type: ";
  ASSERT_NE(stats.find(from), std::string::npos) << stats;
  EXPECT_EQ(stats.rfind("Document: " + page().string() + "\nRules File: ", 0), 0u) << stats;
  EXPECT_EQ(stats.substr(stats.find(from)),
            "Document Type: HTML\nPublic Name: -//W3C//DTD HTML 4.01 Transitional//EN\nSystem Name: \n"
            "User Dictionary: \nSupplementary Dictionaries: \nStop Lists: \nSpell Checking Language: AMERICAN\n"
            "Character Count: 161\nWord Count: 36\nLine Count: 13\nElement Count: 7\n"
            "Element Character Count: 71\nText/Element Ratio: 10.1\nElement Usage: 5 (4.4%)\n"
            "Marked Section Count: 2\nComment Count: 1\nProcessing Instruction Count: 1\n"
            "Character Reference Count: 1\nParameter Entity Count: 2\nFile Entity Count: 1\n"
            "Figure Entity Count: 1\nText Entity Count: 1\nEntities Defined: 3\n");
}

}  // namespace
