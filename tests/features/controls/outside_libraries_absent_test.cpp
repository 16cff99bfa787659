// The editor without its control container and offer library, as a person
// meets it: the control requests are refused and grey, the offer requests
// do nothing, offer comment pairs stay comments, and a dropped control
// file leaves a comment saying it could not be inserted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/application_menus.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/editing/document_object.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "gui/toolkit/dialog_item.h"
#include "h/command_numbers.h"
#include "libpsi/cell.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/menus.h"
#include "platform/qt/test_support.h"
#include "platform/registry.h"
#include "qv_test_paths.h"
#include "tests/app/edit_commands/edit_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"

namespace {

namespace fs = std::filesystem;
using edit_test::EditTest;
using edit_test::page_text;

// The first comment closes only at its own "-->", so the OBJECT tag is comment text and not an
// element. What stands between the two comments is the "Run time" paragraph, and a click on it
// puts the caret inside the control's span.
const std::string kControlBlock =
    "<!--METADATA TYPE=\"DesignerControl\" startspan\n<OBJECT ClassID=\"clsid:1\">\n</OBJECT>\n-->\n"
    "<P>Run time</P>\n<!--METADATA TYPE=\"DesignerControl\" endspan -->";
// An OBJECT outside such a pair. Its inner paragraph gives the test a text to click, so that the
// caret stands inside the object.
const std::string kObject = "<OBJECT CLASSID=\"clsid:0F1E2D3C\" WIDTH=\"40\" HEIGHT=\"20\"><P>Alt</P></OBJECT>";

class OutsideLibrariesAbsent : public EditTest {
 protected:
  // What (do-command 'name) answers: "#t", "#f" or "?".
  std::string doCommand(const char* name) {
    // The request goes through the Scheme interpreter: a one-line script defines answer as the
    // result of do-command, is loaded, and the global is read back. For "edit-pdo" it reads
    // (define answer (do-command 'edit-pdo)).
    const fs::path script = folder_ / "do.scm";
    // The unnamed stream closes at the end of this statement, so the script is whole on disk
    // before psi_load opens it.
    std::ofstream(script) << "(define answer (do-command '" << name << "))\n";
    // A failed load gets a text of its own; otherwise the value an earlier call left in answer
    // would be taken for this one's.
    if (psi_load(script.c_str(), false) == BAD) return "(not loaded)";
    gc_prot_reset();
    Cell* answer = symbol_value(lookup_symbol("answer"));
    // The booleans are compared by pointer. Any other value gives "?", which matches no
    // expectation in these tests.
    return answer == Ptrue ? "#t" : answer == Pfalse ? "#f" : "?";
  }

  std::string rawFile(const fs::path& path) const {
    // Binary, because saved pages are compared byte for byte and line ends must come through
    // untranslated.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(OutsideLibrariesAbsent, ControlRequestsAreRefusedQuietlyAndGrey) {
  ASSERT_NE(open("<P>Before</P>\n" + kControlBlock + "\n<P>" + kObject + "</P>\n<P>After</P>"), nullptr);
  // Taken once for all the cases: they share one open page, so a change made by one request would
  // also show in the cases after it.
  const std::string before = body();
  struct Case {
    const char* name;
    int command;
    const char* at;  // where the caret stands
  };
  // The caret stands where each request would have something to work on: inside the OBJECT for its
  // parameters, inside the control's span for its properties, and in a plain paragraph for the
  // insertions.
  const Case cases[] = {
      {"edit-object-params", cmd::kEditObjectParams, "Alt"},
      {"insert-ole-control", cmd::kInsertOleControl, "After"},
      {"insert-database-connector-wizard", cmd::kInsertDatabaseConnectorWizard, "After"},
      {"insert-dtc-control", cmd::kInsertDtcControl, "After"},
      {"edit-dtc-properties", cmd::kEditDtcProperties, "Run time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    play({click(c.at, 1)});
    // The refusal is checked on two paths, the answer given to Scheme and the query by command
    // number.
    EXPECT_EQ(doCommand(c.name), "#f");
    EXPECT_FALSE(command_is_served(c.command, window()));
    EXPECT_EQ(body(), before);
    EXPECT_EQ(window()->changeCount(), 0);
  }
  EXPECT_EQ(alerts(), "");
  // The Advanced toolbar's ActiveX and Database buttons are grey.
  if (!find_toolbar(*main_frame(), "Advanced")) create_builtin_toolbars();
  PaletteFrame* advanced = find_toolbar(*main_frame(), "Advanced");
  ASSERT_NE(advanced, nullptr);
  window()->setupMenu();
  play({click("After", 1)});
  // Counted so that a toolbar without these buttons fails; the loop alone would pass with nothing
  // to look at.
  int seen = 0;
  for (DialogItem* item : advanced->items())
    if (item->command() == cmd::kInsertOleControl || item->command() == cmd::kInsertDatabaseConnectorWizard) {
      EXPECT_FALSE(item->isEnabled()) << item->command();
      ++seen;
    }
  EXPECT_EQ(seen, 2);
}

TEST_F(OutsideLibrariesAbsent, OfferRequestsAreHandledAndChangeNothing) {
  ASSERT_NE(open("<P>Before</P>\n<P>After</P>"), nullptr);
  const std::string before = body();
  play({click("After", 1)});
  for (const char* name : {"edit-pdo", "insert-pdo"}) {
    SCOPED_TRACE(name);
    // Unlike the control requests, these answer #t: they count as handled although the body and
    // the change count stay as they were.
    EXPECT_EQ(doCommand(name), "#t");
    EXPECT_EQ(body(), before);
    EXPECT_EQ(window()->changeCount(), 0);
  }
  EXPECT_EQ(alerts(), "");
}

TEST_F(OutsideLibrariesAbsent, AnOfferCommentPairStaysCommentsWithTheStandardMenuAndSavesBackByteForByte) {
  // A page as this editor writes it, so that saving unchanged gives the
  // same bytes.
  ASSERT_NE(open("<P>Buy <!--#offer start a=\"1\" -->the book<!--#offer end --> now</P>"), nullptr);
  // The page is saved, opened again from the bytes written and saved a second time. The two saved
  // files are compared, not the second with the markup above, since the first save may lay the
  // page out in its own way.
  const fs::path first = folder_ / "first.htm";
  CommandRequest saveAs(cmd::kSaveAs);
  saveAs.setStringArg(first.c_str());
  ASSERT_TRUE(dispatch_command(window(), saveAs));
  const std::string written = rawFile(first);
  ASSERT_NE(written.find("<!--#offer start a=\"1\" -->the book<!--#offer end -->"), std::string::npos) << written;
  close();
  ASSERT_NE(openPage(written), nullptr);
  EXPECT_NE(body().find("#offer start"), std::string::npos) << body();

  // A right click on the offer's text: the menu of a plain paragraph.
  auto menu_at = [this](const char* text) {
    std::vector<std::string> items;
    // Old requests must be gone before the click, or the second call would list the first call's
    // menu items as well.
    win::test::clear_dialog_answers();
    win::test::answer_popup_menu(0);
    uint32_t at = 0;
    // find also sets the offset of the text in its node; one further on lies inside the words,
    // clear of the boundary with the comment before them.
    DocNode* node = find(text, &at);
    EXPECT_NE(node, nullptr) << text;
    // The expectation above does not end the function, so a missing text returns an empty list
    // here instead of using a null node.
    if (!node) return items;
    win::POINT p = pointOf(node, at + 1);
    play({[this, p] { win::test::mouse_click(canvas()->drawWindow(), p, Qt::RightButton); }});
    for (const win::test::Request& r : win::test::requests())
      if (r.kind == win::test::Asked::popup_menu)
        for (int i = 0; i < win::get_menu_item_count(r.menu); ++i) {
          char label[64] = {};
          win::get_menu_string(r.menu, static_cast<win::UINT>(i), label, sizeof label, win::MF_BYPOSITION);
          items.emplace_back(label);
        }
    win::test::clear_dialog_answers();
    return items;
  };
  const std::vector<std::string> offer = menu_at("the book");
  // Without this, two menus that never opened would compare equal below.
  EXPECT_FALSE(offer.empty());
  EXPECT_EQ(offer, menu_at("Buy"));
  for (const std::string& item : offer) EXPECT_EQ(item.find("PDO"), std::string::npos) << item;

  const fs::path again = folder_ / "again.htm";
  CommandRequest save(cmd::kSaveAs);
  save.setStringArg(again.c_str());
  ASSERT_TRUE(dispatch_command(window(), save));
  EXPECT_EQ(rawFile(again), written);
}

TEST_F(OutsideLibrariesAbsent, ADroppedControlFileLeavesTheCouldNotInsertComment) {
  const fs::path control = folder_ / "widget.ocx";
  std::ofstream(control) << "not a control";
  const fs::path registry = folder_ / "registry.txt";
  // The server is listed before "Control": the subkeys are looked at again
  // once "Control" is seen.
  std::ofstream(registry) << "REGEDIT4\n\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{0F1E2D3C}]\n@=\"Widget\"\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{0F1E2D3C}\\InprocServer32]\n@=\""
                          << control.string()
                          << "\"\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{0F1E2D3C}\\Control]\n";
  struct Case {
    const char* name;
    std::string registryFile;
    std::string alerts;
  };
  // With the shipped registry the file is not found and an alert is shown too. With the server
  // registered there is no alert, yet the comment is still what lands in the page.
  const Case cases[] = {
      {"the shipped registry", std::string(QV_SOURCE_DIR) + "/data/registry.txt",
       "error:Unable to locate OCX file in registry.|The OCX file may not be registered.|\n"},
      {"the control registered", registry.string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::load_registry(c.registryFile, "");
    // The alert text keeps growing from one case to the next, so its present length is noted and
    // only what the drop adds is compared.
    const std::string earlier = alerts();
    ASSERT_NE(open("<P>Before</P>\n<P>After</P>"), nullptr);
    uint32_t at = 0;
    DocNode* node = find("After", &at);
    ASSERT_NE(node, nullptr);
    const win::POINT p = pointOf(node, at + 2);
    // The drag events keep only a pointer to this object, so it has to outlive all three of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(control.string()))});
    play({[this, p, &data] {
      QWidget* w = win::test::widget(canvas()->drawWindow());
      const QPoint point(p.x, p.y);
      const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
      // A drop is sent as Qt delivers one: enter, move, then drop, at the same point and with the
      // same data.
      QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &enter);
      QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
      QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &drop);
    }});
    EXPECT_NE(body().find(" Could not insert control: widget.ocx "), std::string::npos) << body();
    EXPECT_EQ(alerts().substr(earlier.size()), c.alerts);
    close();
  }
  // The registry is shared by the whole process, so the installed one is put back for the tests
  // that follow.
  win::load_registry(win::installed_registry_path(), win::user_registry_path());
}

}  // namespace
