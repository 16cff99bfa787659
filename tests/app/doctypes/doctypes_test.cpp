// Documents of other types than HTML, as a person meets them: each opened
// through the import in the product's application, its WYSIWYG view shown
// from the menu, one word typed with the keys, and the document saved.
// The saved file is the expected one and valid to the reference parser
// with the system catalog: HTML's own reading (implied structure, white
// space, tables) never touches an element that only shares a name with
// HTML's (DocBook's TITLE and TABLE, a memo's P and LI).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "application_starter.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "edit_fixture.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "qv_test_paths.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

namespace edit_test {
namespace {

const std::string kFixtures = QV_DOCTYPES_FIXTURE;
const std::string kRules = QV_DOCTYPES_RULES_DIR;

std::string shell_quoted(const std::string& text) { return "'" + text + "'"; }

int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The installed identifier map repeated (a user's map replaces it), then
// the two document types.
std::string user_extid_map() {
  std::string map = read_file(fs::path(QV_SOURCE_DIR) / "data/rules/extid.map");
  map += "\"^-//OASIS//DTD DocBook V4\\.5//EN$\" ~ docbook45.qvr\n";
  map += "\"^-//OASIS//DTD DocBook V4\\.5//EN$\" \".*\" docbook45.qvr\n";
  map += "~ \"^memo\\.dtd$\" memo.qvr\n";
  return map;
}

void add_document_types(app_test::ApplicationSetup& setup) {
  setup.files.push_back({"extid.map", user_extid_map()});
  setup.extidMap = "{folder}/extid.map";
  // The product's rules first, then the test's.
  const std::string settings = setup.settings;
  std::string::size_type line = settings.find('\n');
  setup.settings = settings.substr(0, line) + ";" + kRules + settings.substr(line);
}

const bool installed = [] {
  application_setup_hook() = add_document_types;
  return true;
}();

// Questions: a new document type's display options are created; any
// other question (say, whether to save invalid markup) is noted and
// answered Cancel.
std::string& questions() {
  static std::string text;
  return text;
}

int answer(const char* const* lines, const char* first, const char*) {
  if (std::string(first) == "Create new display options file") return 0;
  std::string& noted = questions();
  for (; lines && *lines; ++lines) noted.append(*lines).append("|");
  noted.append("\n");
  return 1;
}

struct Document {
  const char* file;      // in tests/fixtures/doctypes
  const char* at;        // where the caret is put (a click before it)
  const char* typed;
  const char* expected;  // the saved file
  bool docbook = true;
};

class OtherDocumentTypes : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    (void)installed;
    questions().clear();
    app_services().ask_want_to_cancel = answer;
    // A parser warning asks whether to go on: noted, and on.
    app_services().ask_continue = [](const char* const* lines) {
      for (; lines && *lines; ++lines) questions().append(*lines).append("|");
      questions().append("\n");
      return 1;
    };
  }

  // Opened, shown WYSIWYG, edited and saved: the saved text ("" when a
  // step failed, with the reason added as a failure).
  std::string openEditAndSave(const Document& d) {
    if (d.docbook && !fs::exists(kRules + "/docbook45.qvr")) {
      skipped_ = true;
      return "";
    }
    fs::copy_file(kFixtures + "/memo.dtd", folder_ / "memo.dtd", fs::copy_options::overwrite_existing);
    DocView* window = openPage(read_file(kFixtures + "/" + d.file));
    EXPECT_NE(window, nullptr) << d.file << ": " << alerts() << questions();
    auto* html = dynamic_cast<HtmlView*>(window);
    EXPECT_NE(html, nullptr) << d.file << " did not open in a document window";
    if (!html) return "";
    play({menu(cmd::kShowWysiwygView)});
    EXPECT_TRUE(html->isWysiwyg()) << d.file;
    // Valid, so rules checking is on, and nothing was said.
    EXPECT_TRUE(window->document()->rulesChecker().checking()) << d.file << ": " << alerts();
    EXPECT_EQ(alerts(), "") << d.file;
    play({click(d.at), type(d.typed)});
    fs::path saved = folder_ / (std::string("saved-") + d.file);
    CommandRequest request(cmd::kSaveAs);
    request.setStringArg(saved.c_str());
    EXPECT_TRUE(dispatch_command(window, request)) << d.file << ": " << alerts() << questions();
    EXPECT_EQ(questions(), "") << d.file;
    std::string text = read_file(saved);
    // Valid to the reference parser with the system catalog (the memo's
    // definition stands beside it).
    fs::path errors = folder_ / "onsgmls.err";
    int status = shell("cd " + shell_quoted(folder_.string()) + " && onsgmls -s " + shell_quoted(saved.string()) +
                       " 2>" + shell_quoted(errors.string()));
    EXPECT_EQ(status, 0) << d.file << ":\n" << read_file(errors) << text;
    EXPECT_EQ(text, read_file(kFixtures + "/" + d.expected)) << d.file;
    return text;
  }

  bool skipped_ = false;
};

// HTML's implied HEAD and TITLE and its one-TITLE rule are HTML's: an
// article with an ARTICLEINFO title and two sections with titles opens,
// as do a list, a link and an entity reference, and a memo whose TITLE,
// P and LI are its own.
TEST_F(OtherDocumentTypes, ValidDocumentsOpenAndSaveAsTheirRulesSay) {
  const Document documents[] = {
      {"article.sgm", "Opening", "The ", "article.expected"},
      {"list.sgm", "page.", "web ", "list.expected"},
      {"memo.sgm", "without", "still ", "memo.expected", false},
  };
  for (const Document& d : documents) {
    openEditAndSave(d);
    close();
  }
  if (skipped_) GTEST_SKIP() << "the docbook package is not installed";
}

// DocBook's TABLE, with its TITLE and TGROUP, is no HTML table: it keeps
// its title and parts, is never repaired, and saves valid.
TEST_F(OtherDocumentTypes, TableOfAnotherTypeKeepsItsTitleAndParts) {
  std::string saved = openEditAndSave({"table.sgm", "Parts", "The ", "table.expected"});
  if (skipped_) GTEST_SKIP() << "the docbook package is not installed";
  EXPECT_NE(saved.find("<TITLE>The Parts</TITLE>"), std::string::npos) << saved;
}

// Outside HTML text is kept as the parser reads it: a listing keeps its
// runs of blanks and its line end, and so does ordinary text.
TEST_F(OtherDocumentTypes, VerbatimTextKeepsItsBlanksAndLineEnds) {
  std::string saved = openEditAndSave({"programlisting.sgm", "c   d", "x", "programlisting.expected"});
  if (skipped_) GTEST_SKIP() << "the docbook package is not installed";
  EXPECT_NE(saved.find("a  b\nxc   d"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Text  with"), std::string::npos) << saved;
}

}  // namespace
}  // namespace edit_test
