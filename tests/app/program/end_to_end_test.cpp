// The editor end to end, as a person uses it: the program started on a
// copy of the sample page, a click at the start of the first paragraph's
// text, "Hello " typed, Ctrl+S, and the main frame closed, all through the
// platform's messages and the program's own event loop.  Then the written
// file is read back by the checking parsers.  A batch run of the real
// program saves and exports from its loop start-up hook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/program/application_main.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/program/program_installer.h"
#include "app/save/save_support.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "tests/app/app_test_support.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/text_node.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "sgml/compiled_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "tests/support/test_pictures.h"

namespace {

namespace fs = std::filesystem;
using app_test::ProgramRun;
using app_test::read_file;
using app_test::write_file;

const char* const kW3cCatalog = "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc";

std::string bin_dir() { return std::string(QV_BINARY_DIR) + "/bin"; }
std::string sample_page() { return std::string(QV_SOURCE_DIR) + "/data/samples/welcome.htm"; }

// The settings of a test folder: the build's rules, styles and scripts,
// the pinned font.
std::string base_settings() {
  std::string text = "scmlib_dir = ";
  text.append(QV_SOURCE_DIR).append("/data/scripts\nextid_map = ");
  text.append(QV_SOURCE_DIR).append("/data/rules/extid.map\nrules_path = ");
  text.append(bin_dir()).append("\nstyles_path = ").append(bin_dir());
  text.append("\ndefault_font_name = DejaVu Sans\ntag_font_name = DejaVu Sans\n");
  return text;
}

// What the product's own checking parser makes of a page: its ESIS, and
// whether it accepted the page without a word.
struct Checked {
  bool valid = false;
  std::string esis;
  std::string report;
};

Checked check_with_esis(const fs::path& folder, const fs::path& page) {
  ProgramRun run = app_test::run_tool(folder, bin_dir(),
                                      {bin_dir() + "/esis", "-d", "qvapp4.dcl", "-m", "validate.map", page.string()});
  return {run.exit_code == 0 && run.err.empty(), run.out, run.err};
}

// The reference parser with the public HTML 4.01 DTDs; none when either is
// not installed.
std::optional<Checked> check_with_onsgmls(const fs::path& folder, const fs::path& page) {
  if (!fs::exists(kW3cCatalog)) return std::nullopt;
  ProgramRun run = app_test::run_tool(folder, folder, {"onsgmls", "-c", kW3cCatalog, page.string()});
  if (run.exit_code == -1) return std::nullopt;
  return Checked{run.exit_code == 0 && run.err.empty(), run.out, run.err};
}

// ESIS as a browser reads HTML: in data, record ends (the "\\n" escapes)
// and runs of blanks are one blank, blanks at either end of a data line
// go, and data of blanks only is none.  The editor keeps a paragraph's line
// breaks as blanks and the writer breaks and indents lines its own way.
std::vector<std::string> html_esis(const std::string& esis) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < esis.size()) {
    size_t end = std::min(esis.find('\n', at), esis.size());
    std::string line = esis.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] != '-') {
      lines.push_back(line);
      continue;
    }
    std::string data;
    for (size_t i = 1; i < line.size(); ++i) {
      bool blank = line[i] == ' ' || line[i] == '\t';
      if (line.compare(i, 2, "\\n") == 0) {
        blank = true;
        ++i;
      }
      if (!blank) data += line[i];
      else if (!data.empty() && data.back() != ' ') data += ' ';
    }
    if (!data.empty() && data.back() == ' ') data.pop_back();
    if (!data.empty()) lines.push_back("-" + data);
  }
  return lines;
}

// The first line where two ESIS texts part as HTML, or nothing when they
// agree.
std::string first_difference(const std::string& got, const std::string& want) {
  std::vector<std::string> a = html_esis(got), b = html_esis(want);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    std::string lineA = i < a.size() ? a[i] : "(end)", lineB = i < b.size() ? b[i] : "(end)";
    if (lineA != lineB) return "got: " + lineA + "\nwant: " + lineB;
  }
  return {};
}

// The ESIS of the sample with `typed` at the start of the first P's text.
std::string with_typed_text(std::string esis, const std::string& typed) {
  size_t p = esis.find("\n(P\n-");
  if (p == std::string::npos) return "(no P in the original)";
  return esis.insert(p + 5, typed);
}

// ---- the program in this process ----

struct Started {
  EditorApplication* application = nullptr;
  fs::path folder;
  std::vector<std::string> args;
  std::vector<char*> argv;
};

Started& started() {
  static Started s;
  return s;
}

// The program's application is made once in a process (it cannot start
// again once shut down): CTest runs each test that makes it in a process
// of its own, and a second one in the same process is skipped.
bool application_made() {
  static bool made = false;
  const bool was = made;
  made = true;
  return was;
}

// Start-up as the program's main does it, up to the event loop: the
// application (batch option only to keep the splash screen away), then the
// command-line file imported.
Started& start(const std::string& settings, const fs::path& page) {
  Started& s = started();
  s.folder = page.parent_path();
  write_file(s.folder / "qvapp4.ini", settings);
  setenv("XDG_CONFIG_HOME", s.folder.c_str(), 1);
  reset_configuration();
  command_line_lists() = CommandLineLists();
  s.args = {"qvapp4", "-q", "-nvdir", s.folder.string(), "-nvconfig", (s.folder / "qvapp4.ini").string(),
            page.string()};
  s.argv.clear();
  for (std::string& a : s.args) s.argv.push_back(a.data());
  s.argv.push_back(nullptr);
  int argc = static_cast<int>(s.args.size());
  install_desktop_shell();
  install_program_services();
  s.application = new EditorApplication(argc, s.argv.data(), "qvapp4", "3.0");
  s.application->initialize(argc, s.argv.data());
  set_batch_mode(false);
  win::set_window_pos(main_frame()->window(), win::HWND(), 0, 0, 900, 700, win::SWP_NOZORDER);
  EXPECT_EQ(open_command_line_files(command_line_lists().files), 1);
  return s;
}

// A window left changed by a failed step would ask in a box that no one
// answers: the shut-down runs in batch mode, where questions are written.
void shut_down() {
  Started& s = started();
  set_batch_mode(true);
  delete s.application;
  s.application = nullptr;
  set_batch_mode(false);
}

class Environment : public ::testing::Environment {
 public:
  void TearDown() override {
    Started& s = started();
    if (s.application) {
      set_batch_mode(true);
      shut_down();
      set_batch_mode(false);
    }
    if (!s.folder.empty()) fs::remove_all(s.folder);
  }
};
const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

DocNode* first_element(Document& doc, const char* name) {
  for (DocNode* n = doc.root(); n; n = n->nextInTree()) {
    int id = n->elementId();
    const char* own = id >= 0 ? doc.rules()->elementRules().elementName(id) : nullptr;
    if (own && std::string(own) == name) return n;
  }
  return nullptr;
}

// A node's characters as the reader sees them: without the placeholders of
// its children (the marks of a typing run among them).
std::string text_of(DocNode* node) {
  auto* text = dynamic_cast<TextNode*>(node);
  if (!text) return {};
  std::string out;
  for (uint32_t i = 0; i < text->text().length(); ++i)
    if (text->text().data()[i] != '\0') out += text->text().data()[i];
  return out;
}

// What the test saw along the way, read after the loop has ended.
struct Seen {
  bool clicked = false;
  uint32_t caretOffset = 99;
  bool caretInParagraph = false;
  // How far the drawn caret moved while typing, and how far the typed
  // text reaches.
  int32_t caretMoved = -1;
  int32_t textWidth = -2;
  std::string typed;
  int changesBeforeSave = -1;
  int changesAfterSave = -1;
  bool backupAfterFirstSave = false;
  bool backupAfterSecondSave = true;
  bool closeReached = false;
};

TEST(EndToEnd, TypeAndSave) {
  if (application_made()) GTEST_SKIP() << "the application was made in this process already: run the test alone";
  fs::path folder = app_test::make_test_folder("end_to_end");
  fs::path page = folder / "welcome.htm";
  fs::copy_file(sample_page(), page);
  const std::string original = read_file(page);
  Started& s = start(base_settings() + "make_backup_file = yes\n", page);
  ASSERT_EQ(s.application->documents().count(), 1);
  auto* window = dynamic_cast<DocView*>(s.application->documents().at(0));
  ASSERT_NE(window, nullptr);
  auto* canvas = dynamic_cast<EditCanvas*>(window->mainView());
  ASSERT_NE(canvas, nullptr);
  DocNode* paragraph = first_element(*window->document(), "P");
  ASSERT_NE(paragraph, nullptr);
  const fs::path backup = folder / "welcome.bak";

  // Every question is recorded and answered "Cancel", so that one asked by
  // mistake fails the test rather than waiting for a person.
  win::test::clear_dialog_answers();
  for (int i = 0; i < 4; ++i) win::test::answer_message_box(win::IDCANCEL);

  // The person's actions, run from the program's own loop as the manual
  // clock reaches them.
  win::test::ManualClock clock(1000);
  Seen seen;
  win::DWORD t = 2000;
  win::test::schedule(t, [&] {
    int32_t x = 0, y = 0, h = 0;
    if (!canvas->positionToView(paragraph, 0, true, x, y, h)) return;
    seen.clicked = true;
    win::test::mouse_click(canvas->drawWindow(), {x + 1, y - h / 2});
  });
  win::test::schedule(t += 500, [&] {
    const DocLocation& caret = window->selection();
    seen.caretInParagraph = caret.node() == paragraph;
    seen.caretOffset = caret.start();
    if (!canvas->caretList().empty()) seen.caretMoved = -canvas->caretList().at(0).x;
  });
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
  };
  const Key hello[] = {{Qt::Key_H, Qt::ShiftModifier, "H"}, {Qt::Key_E, Qt::NoModifier, "e"},
                       {Qt::Key_L, Qt::NoModifier, "l"},     {Qt::Key_L, Qt::NoModifier, "l"},
                       {Qt::Key_O, Qt::NoModifier, "o"},     {Qt::Key_Space, Qt::NoModifier, " "}};
  for (const Key& key : hello)
    win::test::schedule(t += 100, [key] {
      win::test::key_click(win::get_focus(), key.key, key.modifiers, QString::fromLatin1(key.text));
    });
  win::test::schedule(t += 500, [&] {
    seen.typed = text_of(paragraph).substr(0, 16);
    int32_t x0 = 0, x6 = 0, y = 0, h = 0;
    if (canvas->positionToView(paragraph, 0, true, x0, y, h) && canvas->positionToView(paragraph, 6, true, x6, y, h))
      seen.textWidth = x6 - x0;
    if (!canvas->caretList().empty()) seen.caretMoved += canvas->caretList().at(0).x;
    seen.changesBeforeSave = window->changeCount();
    win::test::key_click(win::get_focus(), Qt::Key_S, Qt::ControlModifier);
  });
  win::test::schedule(t += 500, [&] {
    seen.changesAfterSave = window->changeCount();
    seen.backupAfterFirstSave = fs::exists(backup) && read_file(backup) == original;
    // What the person sees once the page is saved, kept for looking at.
    win::test::grab(main_frame()->window())
        .save(QString::fromStdString(test_picture_path("end_to_end_after_save.png")));
    // What the person sees once the page is saved, kept for looking at.
    win::test::grab(main_frame()->window())
        .save(QString::fromStdString(test_picture_path("end_to_end_after_save.png")));
    // Saved again with the backup setting off: the old copy stays the
    // only one and none is made.
    fs::remove(backup);
    setrc("make_backup_file", "no");
    win::test::key_click(win::get_focus(), Qt::Key_S, Qt::ControlModifier);
  });
  win::test::schedule(t += 500, [&] {
    seen.backupAfterSecondSave = fs::exists(backup);
    seen.closeReached = true;
    win::post_message(main_frame()->window(), win::WM_CLOSE, 0, 0);
  });
  // Whatever keeps the program from ending must not hang the test.
  win::test::schedule(t += 5000, [] { post_quit(99); });

  const int result = run_event_loop(s.application);
  EXPECT_EQ(result, 0) << "the loop ends with the quit of the closed main frame";
  EXPECT_TRUE(seen.clicked) << "the paragraph's start is laid out";
  EXPECT_TRUE(seen.caretInParagraph);
  EXPECT_EQ(seen.caretOffset, 0u);
  EXPECT_EQ(seen.caretMoved, seen.textWidth) << "the caret is drawn after the typed text";
  EXPECT_EQ(seen.typed, "Hello This page ");
  EXPECT_GT(seen.changesBeforeSave, 0);
  EXPECT_EQ(seen.changesAfterSave, 0);
  EXPECT_TRUE(seen.backupAfterFirstSave) << "the old file is kept as its backup";
  EXPECT_FALSE(seen.backupAfterSecondSave);
  EXPECT_TRUE(seen.closeReached);
  EXPECT_EQ(main_frame(), nullptr) << "the main frame is gone";
  EXPECT_TRUE(win::test::requests().empty()) << "nothing was asked: " << win::test::requests().front().texts.at(0);
  win::test::clear_dialog_answers();
  shut_down();

  // The saved page is valid HTML 4.01 Transitional for both parsers, and
  // its elements and text are the sample's with the typed text.
  Checked before = check_with_esis(folder, sample_page());
  Checked after = check_with_esis(folder, page);
  ASSERT_TRUE(before.valid) << before.report;
  EXPECT_TRUE(after.valid) << after.report << read_file(page);
  EXPECT_EQ(first_difference(after.esis, with_typed_text(before.esis, "Hello ")), "");
  if (std::optional<Checked> reference = check_with_onsgmls(folder, page)) {
    EXPECT_TRUE(reference->valid) << reference->report;
    std::optional<Checked> referenceBefore = check_with_onsgmls(folder, sample_page());
    ASSERT_TRUE(referenceBefore && referenceBefore->valid);
    EXPECT_EQ(first_difference(reference->esis, with_typed_text(referenceBefore->esis, "Hello ")), "");
  }
}

// ESIS with `typed` put before the first data line that starts with
// `before` (the text of an element as the sample has it).
std::string with_text_before(std::string esis, const std::string& before, const std::string& typed) {
  size_t at = esis.find("\n-" + before);
  if (at == std::string::npos) return "(no \"" + before + "\" in the original)";
  return esis.insert(at + 2, typed);
}

// Two edits in two places, the second after a click elsewhere: each click
// puts the caret where it lands, each text goes in where its caret stands
// and shows there, and the page saves with both.  (The second edit used to
// find the page drawn blank from BODY on and the click placing no caret.)
TEST(EndToEnd, TypeIntoTwoPlacesAndSave) {
  if (application_made()) GTEST_SKIP() << "the application was made in this process already: run the test alone";
  fs::path folder = app_test::make_test_folder("end_to_end_two");
  fs::path page = folder / "welcome.htm";
  fs::copy_file(sample_page(), page);
  Started& s = start(base_settings(), page);
  ASSERT_EQ(s.application->documents().count(), 1);
  auto* window = dynamic_cast<DocView*>(s.application->documents().at(0));
  ASSERT_NE(window, nullptr);
  auto* canvas = dynamic_cast<EditCanvas*>(window->mainView());
  ASSERT_NE(canvas, nullptr);
  DocNode* paragraph = first_element(*window->document(), "P");
  DocNode* item = first_element(*window->document(), "LI");
  ASSERT_TRUE(paragraph && item);
  // The item's text follows its bullet.
  const uint32_t itemText = static_cast<uint32_t>(text_of(item).find("Type"));
  win::test::clear_dialog_answers();
  for (int i = 0; i < 4; ++i) win::test::answer_message_box(win::IDCANCEL);

  struct Place {
    DocNode* node;
    uint32_t offset;
    const char* text;
    bool clicked = false;
    bool caretThere = false;
    std::string shown;  // the element's text once typed
  };
  Place places[] = {{paragraph, 0, "Hello ", false, false, {}}, {item, itemText, "Quick ", false, false, {}}};
  win::test::ManualClock clock(1000);
  win::DWORD t = 2000;
  for (Place& place : places) {
    win::test::schedule(t += 500, [&] {
      int32_t x = 0, y = 0, h = 0;
      if (!canvas->positionToView(place.node, static_cast<int32_t>(place.offset), true, x, y, h)) return;
      place.clicked = true;
      win::test::mouse_click(canvas->drawWindow(), {x + 1, y - h / 2});
    });
    win::test::schedule(t += 500, [&] {
      const DocLocation& caret = window->selection();
      place.caretThere = caret.node() == place.node && caret.start() == place.offset && caret.isCaret();
    });
    for (const char* c = place.text; *c; ++c) {
      const char ch = *c;
      win::test::schedule(t += 100, [ch] {
        const Qt::Key key = ch == ' ' ? Qt::Key_Space : Qt::Key(Qt::Key_A + (std::tolower(ch) - 'a'));
        win::test::key_click(win::get_focus(), key, std::isupper(ch) ? Qt::ShiftModifier : Qt::NoModifier,
                             QString(QChar(ch)));
      });
    }
    win::test::schedule(t += 300, [&] { place.shown = text_of(place.node); });
  }
  bool saved = false;
  win::test::schedule(t += 500, [&] { win::test::key_click(win::get_focus(), Qt::Key_S, Qt::ControlModifier); });
  win::test::schedule(t += 500, [&] {
    saved = window->changeCount() == 0;
    win::test::grab(main_frame()->window())
        .save(QString::fromStdString(test_picture_path("end_to_end_two_places.png")));
    win::post_message(main_frame()->window(), win::WM_CLOSE, 0, 0);
  });
  win::test::schedule(t += 5000, [] { post_quit(99); });

  EXPECT_EQ(run_event_loop(s.application), 0);
  for (const Place& place : places) {
    SCOPED_TRACE(place.text);
    EXPECT_TRUE(place.clicked) << "the place is laid out";
    EXPECT_TRUE(place.caretThere) << "the click put the caret there";
    EXPECT_NE(place.shown.find(place.text), std::string::npos) << place.shown;
  }
  EXPECT_TRUE(saved);
  EXPECT_TRUE(win::test::requests().empty()) << "nothing was asked: " << win::test::requests().front().texts.at(0);
  win::test::clear_dialog_answers();
  shut_down();

  Checked before = check_with_esis(folder, sample_page());
  Checked after = check_with_esis(folder, page);
  ASSERT_TRUE(before.valid) << before.report;
  EXPECT_TRUE(after.valid) << after.report << read_file(page);
  std::string expected = with_typed_text(before.esis, "Hello ");
  expected = with_text_before(expected, "Type and select", "Quick ");
  EXPECT_EQ(first_difference(after.esis, expected), "");
}

// ---- the real program in batch mode ----

TEST(EndToEnd, BatchSavesAsAndExportsFromTheLoopHook) {
  fs::path folder = app_test::make_test_folder("end_to_end_batch");
  fs::copy_file(sample_page(), folder / "page.htm");
  fs::copy_file(std::string(QV_SOURCE_DIR) + "/tests/app/save.scm", folder / "save.scm");
  write_file(folder / "qvapp4.ini", base_settings());
  const std::string original = read_file(folder / "page.htm");

  ProgramRun run = app_test::run_qvapp4(
      folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "save.scm", "page.htm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(folder / "page.htm"), original) << "the opened file is left as it was";

  Checked before = check_with_esis(folder, sample_page());
  ASSERT_TRUE(before.valid) << before.report;
  for (const char* name : {"saved.htm", "exported.htm"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(folder / name));
    Checked written = check_with_esis(folder, folder / name);
    EXPECT_TRUE(written.valid) << written.report << read_file(folder / name);
    EXPECT_EQ(first_difference(written.esis, before.esis), "");
    if (std::optional<Checked> reference = check_with_onsgmls(folder, folder / name)) {
      EXPECT_TRUE(reference->valid) << reference->report;
    }
  }
  // export_doc_type_dec is on by default: the export opens with the
  // document type declaration.
  EXPECT_EQ(read_file(folder / "exported.htm").rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"", 0),
            0u);
  fs::remove_all(folder);
}

}  // namespace
