// Exporting: the whole document or the selection, the line ends of the
// settings, and the question before exporting an invalid document.
#include "app/save/export_command.h"

#include <cstring>

#include "document/command/command_request.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "save_fixture.h"
#include "views/html/html_view.h"

namespace save_test {
namespace {

// Two P elements with different words: index 1 picks the second, and "First" in an exported file
// shows that more than the selection was written.
const std::string kPage = page_text("<P>First paragraph.</P><P>Second paragraph.</P>");

class ExportTest : public SaveTest {
 protected:
  // The n-th element of the name, selected whole.
  void selectElement(DocView* w, const char* name, int n) {
    // The cast is unchecked, so the window must be an HTML view.
    int id = static_cast<HtmlView*>(w)->elementIdByName(name);
    DocNode* node = w->document()->root();
    // Walks the tree in document order and counts matches from zero. `seen` rises only on an
    // element of the right name, because && stops before the increment on the others. With kPage
    // and n = 1, the first P brings it to 0, the second to 1, and the loop stops there.
    for (int seen = -1; node; node = node->nextInTree())
      if (node->elementId() == id && ++seen == n) break;
    // The walk ends on null when the document has n or fewer such elements.
    ASSERT_NE(node, nullptr);
    // A selection is a range of child positions in one parent, so index to index + 1 covers the
    // element together with its own tags.
    w->setSelectionAt(node->parent(), node->index(), node->index() + 1);
  }
};

TEST_F(ExportTest, TheWholeDocumentOrTheSelection) {
  DocView* w = open(page("page.htm", kPage));
  ASSERT_NE(w, nullptr) << alertText();
  selectElement(w, "P", 1);
  std::string part = file("part.htm").string(), whole = file("whole.htm").string();
  ASSERT_TRUE(dispatch(w, cmd::kExportSelection, part)) << alertText();
  // The second P is still selected here, so this also shows that kExport pays no heed to a
  // selection.
  ASSERT_TRUE(dispatch(w, cmd::kExport, whole)) << alertText();
  std::string selected = read_file(part), all = read_file(whole);
  EXPECT_NE(selected.find("<P>Second paragraph.</P>"), std::string::npos) << selected;
  EXPECT_EQ(selected.find("First"), std::string::npos) << selected;
  EXPECT_NE(all.find("<!DOCTYPE"), std::string::npos) << all;
  EXPECT_NE(all.find("First paragraph."), std::string::npos) << all;
  EXPECT_NE(all.find("Second paragraph."), std::string::npos) << all;
  EXPECT_EQ(esis_problems(whole), "") << all;
  // Exporting is no save: the window keeps its file.
  EXPECT_STREQ(w->filePath(), file("page.htm").c_str());

  // An empty selection exports the whole document.
  w->setSelectionAt(w->selectionNode(), w->selection().start(), w->selection().start());
  // Built by hand instead of dispatched, so that the command is still there afterwards to be asked
  // for its macro string.
  ExportCommand command(cmd::kExportSelection, w);
  CommandRequest request(cmd::kExportSelection);
  std::string caret = file("caret.htm").string();
  request.setStringArg(caret.c_str());
  ASSERT_TRUE(catch_frame([&] {
    // The arguments must be read before doIt, since the target path reaches the command only
    // through the request.
    command.readArguments(request);
    command.doIt();
  }));
  EXPECT_EQ(read_file(caret), all);
  // The macro form has the path and then a flag, the same two arguments that dispatchScripted
  // builds. The request gave only the path, so the #t comes from the command itself.
  EXPECT_EQ(command.makeMacroString(), "(export-selection \"" + caret + "\" #t)");
}

TEST_F(ExportTest, TheLineEndSettingIsComparedExactly) {
  DocView* w = open(page("page.htm", kPage));
  ASSERT_NE(w, nullptr) << alertText();
  // Only the exact spellings MAC and MSDOS change the line ends. Any other text, "Mac" included,
  // gives the same LF as UNIX.
  struct Case {
    const char* setting;
    const char* lineEnd;
  } cases[] = {{"UNIX", "\n"}, {"unix", "\n"}, {"Mac", "\n"}, {"other", "\n"}, {"MAC", "\r"}, {"MSDOS", "\r\n"}};
  for (const Case& c : cases) {
    setrc("export_eol", c.setting);
    std::string target = file("eol.htm").string();
    ASSERT_TRUE(dispatch(w, cmd::kExport, target)) << c.setting << alertText();
    std::string text = read_file(target);
    // Every line ends the same way: taking the expected ends out leaves no
    // CR or LF.
    std::string rest;
    // Splits the text into expected ends, which are counted, and everything else, which goes to
    // `rest`. For "a\r\nb" and the end "\r\n" this gives one end and "ab". With the end "\n" the
    // CR would stay in `rest` and fail the check below.
    size_t ends = 0;
    for (size_t i = 0; i < text.size();) {
      if (text.compare(i, std::strlen(c.lineEnd), c.lineEnd) == 0) {
        ++ends;
        i += std::strlen(c.lineEnd);
      } else {
        rest += text[i++];
      }
    }
    // Without this an empty file would pass, having no stray CR or LF either.
    EXPECT_GT(ends, 0u) << c.setting;
    EXPECT_EQ(rest.find_first_of("\r\n"), std::string::npos) << c.setting;
  }
}

// Validation by parsing decides for the whole document: these need it.
TEST_F(ExportTest, AnInvalidDocumentAsksBeforeExporting) {
  DocView* w = open(page("invalid.htm", page_text("<TABLE><CAPTION>c</CAPTION><CAPTION>d</CAPTION>"
                                                   "<TR><TD>x</TABLE>")));
  ASSERT_NE(w, nullptr) << alertText();
  // The question depends on this state: a document already marked valid would be exported without
  // one.
  ASSERT_FALSE(w->document()->validated());
  clearAlerts();
  // The answer is the button's position: 1 is Cancel and must leave no file, 0 is Export and must
  // write one.
  for (int given : {1, 0}) {
    std::string target = file(given ? "cancelled.htm" : "exported.htm").string();
    answer({given});
    bool done = dispatchScripted(w, cmd::kExport, target, true);
    EXPECT_EQ(done, given == 0);
    EXPECT_EQ(fs::exists(target), given == 0);
    EXPECT_NE(alertText().find("question[Export/Cancel]:The document is not valid.||If you export, the file will "
                               "contain invalid SGML markup.|"),
              std::string::npos)
        << alertText();
    // Clears the recorded alerts and queued answers for the next round. The window stays open and
    // the folder is kept, so `w` remains usable.
    SetUp();
  }
}

TEST_F(ExportTest, AValidatedDocumentIsNotAskedAboutUntilTheNextEdit) {
  DocView* w = open(page("valid.htm", kPage));
  ASSERT_NE(w, nullptr) << alertText();
  // Forces the first export to do the validation itself; the mark it leaves is then what the
  // second export relies on.
  w->document()->setValidated(false);
  ASSERT_TRUE(dispatchScripted(w, cmd::kExport, file("first.htm").string(), true)) << alertText();
  EXPECT_TRUE(w->document()->validated());
  ASSERT_TRUE(dispatchScripted(w, cmd::kExport, file("second.htm").string(), true)) << alertText();
  // This is the real check that nothing was asked. With no answer queued the fixture replies 0,
  // Export, so both exports would succeed even if the question came up.
  EXPECT_EQ(alertText(), "");
}

TEST_F(ExportTest, AnInvalidSelectionAsks) {
  DocView* w = open(page("invalid.htm", page_text("<TABLE><CAPTION>c</CAPTION><CAPTION>d</CAPTION>"
                                                   "<TR><TD>x</TABLE>")));
  ASSERT_NE(w, nullptr) << alertText();
  selectElement(w, "TABLE", 0);
  clearAlerts();
  answer({1});
  EXPECT_FALSE(dispatchScripted(w, cmd::kExportSelection, file("table.htm").string(), true));
  EXPECT_FALSE(fs::exists(file("table.htm")));
  // The validation walk names the error, then the question comes.
  EXPECT_EQ(alertText(),
            "error:Validation error:|The element CAPTION is not allowed at this point in its container BODY.|\n"
            "question[Export/Cancel]:The selection is not valid.||If you export, the file will contain invalid SGML "
            "markup.|\n");
}

TEST_F(ExportTest, TheSelectionIsCheckedByTheRules) {
  DocView* w = open(page("list.htm", page_text("<UL><LI>one</LI><LI>two</LI></UL>")));
  ASSERT_NE(w, nullptr) << alertText();
  w->document()->setValidated(false);
  selectElement(w, "LI", 1);
  // A trap: if the question did come up, this Cancel would make the export fail. A lone LI, taken
  // without its UL, has to pass without it.
  answer({1});
  ASSERT_TRUE(dispatchScripted(w, cmd::kExportSelection, file("item.htm").string(), true)) << alertText();
  EXPECT_EQ(alertText(), "");
  EXPECT_NE(read_file(file("item.htm")).find("<LI>two</LI>"), std::string::npos);
}

}  // namespace
}  // namespace save_test
