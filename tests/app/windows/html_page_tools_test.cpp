// The HTML window's page tools in the program, reached as a person reaches
// them: the context menu of a right click, the Special Characters palette
// of the QuickTools button, the Document Properties page and the Build
// Rules dialog.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "app/program/editor_application.h"
#include "app/shell/app_state.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "app/windows/special_characters_palette.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "gui/builder/builder_library.h"
#include "gui/builder/document_properties_page.h"
#include "gui/builder/toolkit_builder.h"
#include "gui/dialogs/build_rules_dialog.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/popup_menu.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/clock.h"
#include "platform/qt/input.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "tests/support/application_starter.h"
#include "tests/support/test_pictures.h"
#include "views/html/html_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/view_window.h"

namespace {

namespace fs = std::filesystem;
using namespace win;

const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>Old</TITLE></HEAD><BODY BGCOLOR=\"white\"><P>text here</P></BODY></HTML>\n";

app_test::StartedApplication& started() {
  std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  app_test::ApplicationSetup setup;
  setup.name = "html_tools";
  setup.settings = "rules_path = " + bin + "\nstyles_path = " + bin + "\nopen_market_template_offer = /no/such.offer\n";
  setup.beforeStart = install_desktop_shell;
  app_test::StartedApplication& s = app_test::start_application(setup);
  set_batch_mode(false);
  shell_hooks().prepareEventLoop();
  set_window_pos(main_frame()->window(), HWND(), 0, 0, 800, 600, SWP_NOZORDER);
  test::pump();
  return s;
}

// The page written under the name and opened in an HTML window.
HtmlView* open_page(const char* name, const char* markup) {
  app_test::StartedApplication& s = started();
  fs::path page = s.folder / name;
  std::ofstream(page) << markup;
  CommandRequest import(cmd::kImport);
  import.setStringArg(page.c_str());
  if (!dispatch_command(CommandContext::chainHead(), import)) return nullptr;
  test::pump();
  return dynamic_cast<HtmlView*>(s.application->findDocumentByPath(page.c_str()));
}

// The first text node whose text begins with `text`.
DocNode* text_node(Document* document, const std::string& text) {
  DocNode* root = document->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
    if (n->hasText()) {
      const CountedString& t = static_cast<TextNode*>(n)->text();
      if (std::string(t.data(), t.length()).find(text) != std::string::npos) return n;
    }
  return nullptr;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The program's toolbars as its main makes them after the start: made,
// then laid out in rows of the frame's dock.  Made but not laid out they
// all sit in a dock without height, where no click reaches them.
PaletteFrame* shown_toolbar(const char* title) {
  if (!find_toolbar(*main_frame(), title)) {
    started().application->createBuiltInToolbars(0);
    shell_hooks().layoutToolbarRows();
  }
  PaletteFrame* toolbar = find_toolbar(*main_frame(), title);
  if (toolbar) toolbar->show(true);
  return toolbar;
}

// A window's rectangle in the client coordinates of another.
RECT rect_in(HWND window, HWND other) {
  RECT r;
  get_window_rect(window, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  screen_to_client(other, &corners[0]);
  screen_to_client(other, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

int lightness(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }

TEST(HtmlPageTools, TheSpecialCharactersButtonOpensThePaletteWhoseButtonsTypeTheirCharacters) {
  HtmlView* window = open_page("chars.htm", kPage);
  ASSERT_NE(window, nullptr);
  DocNode* text = text_node(window->document(), "text here");
  ASSERT_NE(text, nullptr);
  window->setSelection(DocLocation(text, 4, 4));
  PaletteFrame* quick = shown_toolbar("QuickTools");
  ASSERT_NE(quick, nullptr);
  window->setupMenu();
  test::pump();
  DialogItem* button = quick->itemById(920);
  ASSERT_TRUE(button && button->handle());
  ASSERT_TRUE(test::mouse_click(button->handle(), {5, 5}));
  test::pump();

  SpecialCharactersPalette* palette = special_characters_palette();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(is_window_visible(palette->window()));
  std::vector<DialogItem*> buttons = palette->items();
  ASSERT_EQ(buttons.size(), 90u);
  const int w = buttons[0]->width();
  const int h = buttons[0]->height();
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i]->width(), w) << i;
    EXPECT_EQ(buttons[i]->left(), buttons[0]->left() + static_cast<int>(i % 6) * w) << i;
    EXPECT_EQ(buttons[i]->top(), buttons[0]->top() + static_cast<int>(i / 6) * h) << i;
  }
  // Keys of the characters themselves, at least square; the entity name
  // is the tip.
  EXPECT_GE(w, h);
  const std::span<const SpecialCharacter> table = special_character_table();
  for (size_t i = 0; i < buttons.size(); ++i) {
    char face[8] = {};
    get_window_text(buttons[i]->handle(), face, sizeof face);
    EXPECT_EQ(std::string(face), std::string(1, static_cast<char>(table[i].code))) << i;
    EXPECT_STREQ(buttons[i]->helpText() ? buttons[i]->helpText() : "", table[i].name ? table[i].name : "") << i;
  }

  // The picture: at mid-height each button's outline at its left and
  // right edges, darker than its face just inside; the columns of edges
  // stand the same width apart in every row.
  const QImage shown = test::grab(palette->window());
  ASSERT_FALSE(shown.isNull());
  shown.save(QString::fromStdString(test_picture_path("special_characters_palette.png")));
  const RECT first = rect_in(buttons[0]->handle(), palette->window());
  ASSERT_EQ(first.right - first.left, w);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const RECT r = rect_in(buttons[i]->handle(), palette->window());
    EXPECT_EQ(r.left, first.left + static_cast<int>(i % 6) * w) << i;
    EXPECT_EQ(r.top, first.top + static_cast<int>(i / 6) * h) << i;
    const int y = (r.top + r.bottom) / 2;
    ASSERT_LT(r.right, shown.width());
    ASSERT_LT(y, shown.height());
    EXPECT_LT(lightness(shown.pixel(r.left, y)), lightness(shown.pixel(r.left + 3, y)) - 60) << i;
    EXPECT_LT(lightness(shown.pixel(r.right - 1, y)), lightness(shown.pixel(r.right - 4, y)) - 60) << i;
  }

  // Row 28 is "Agrave".
  DialogItem* agrave = palette->itemById(SpecialCharactersPalette::kFirstButtonId + 28);
  ASSERT_TRUE(agrave && agrave->handle());
  char caption[16] = {};
  get_window_text(agrave->handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "\xC0");  // the letter, not its name
  ASSERT_TRUE(test::mouse_click(agrave->handle(), {5, 5}));
  test::pump();
  window->endTyping();
  CommandRequest save(cmd::kSave);
  ASSERT_TRUE(dispatch_command(window, save));
  const std::string saved = file_text(started().folder / "chars.htm");
  EXPECT_NE(saved.find("text&Agrave; here"), std::string::npos) << saved;
  // Asked again it is the same palette.
  show_special_characters(true);
  EXPECT_EQ(special_characters_palette(), palette);
  show_special_characters(false);
  EXPECT_FALSE(is_window_visible(palette->window()));
}

TEST(HtmlPageTools, ARightClickOnAnImageShowsTheImageMenu) {
  HtmlView* window = open_page(
      "image.htm",
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<HTML><HEAD><TITLE>I</TITLE></HEAD><BODY><P><A HREF=\"x.htm\"><IMG SRC=\"none.gif\" WIDTH=\"60\" "
      "HEIGHT=\"60\"></A></P></BODY></HTML>\n");
  ASSERT_NE(window, nullptr);
  window->setTagViewMode(false);
  test::pump();
  auto* canvas = dynamic_cast<EditCanvas*>(window->mainView());
  ASSERT_NE(canvas, nullptr);
  // A right click inside the image's box.
  DocNode* image = nullptr;
  for (DocNode* n = window->document()->root(); n && !image; n = n->nextInTree())
    if (window->isImageElement(n)) image = n;
  ASSERT_NE(image, nullptr);
  int32_t x = 0;
  int32_t y = 0;
  int32_t h = 0;
  ASSERT_TRUE(canvas->positionToView(image->parent(), static_cast<int32_t>(image->index()), true, x, y, h));
  test::clear_dialog_answers();
  test::answer_popup_menu(0);
  test::mouse_click(canvas->drawWindow(), {x + 20, y + h / 2}, Qt::RightButton);
  test::pump();
  const test::Request* asked = nullptr;
  for (const test::Request& r : test::requests())
    if (r.kind == test::Asked::popup_menu) asked = &r;
  ASSERT_NE(asked, nullptr) << "no menu was tracked";
  std::vector<std::string> items;
  for (int i = 0; i < get_menu_item_count(asked->menu); ++i) {
    char label[64] = {};
    get_menu_string(asked->menu, static_cast<UINT>(i), label, sizeof label, MF_BYPOSITION);
    items.emplace_back(label);
  }
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], "&Edit Image File");
  EXPECT_EQ(items[1], "&View Image File");
  EXPECT_EQ(items[items.size() - 2], "Image &Properties...");
  EXPECT_EQ(items.back(), "&Attribute Inspector");
}

TEST(HtmlPageTools, TheDocumentPropertiesPageSetsTheTitleThatIsSaved) {
  HtmlView* window = open_page("props.htm", kPage);
  ASSERT_NE(window, nullptr);
  CommandRequest open(cmd::kDocumentProperties);
  ASSERT_TRUE(dispatch_command(CommandContext::chainHead(), open));
  test::pump();
  BuilderPanel* panel = toolkit_builder().panel(dlg::kDocumentPropertiesPage);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(is_window_visible(panel->window()));
  HWND title = get_dlg_item(panel->window(), DocumentPropertiesPanel::kFirstEditId);
  HWND bgcolor = get_dlg_item(panel->window(), DocumentPropertiesPanel::kFirstEditId + 2);
  char shown[32] = {};
  get_window_text(title, shown, sizeof shown);
  EXPECT_STREQ(shown, "Old");
  get_window_text(bgcolor, shown, sizeof shown);
  EXPECT_STREQ(shown, "white");
  set_window_text(title, "New Title");
  set_window_text(bgcolor, "");
  test::mouse_click(get_dlg_item(panel->window(), IDOK), {5, 5});
  test::pump();
  CommandRequest save(cmd::kSave);
  ASSERT_TRUE(dispatch_command(window, save));
  const std::string saved = file_text(started().folder / "props.htm");
  EXPECT_NE(saved.find("<TITLE>New Title</TITLE>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("BGCOLOR"), std::string::npos) << saved;
}

// Dark pixels (text, a check mark, an outline) inside a rectangle.
int dark_pixels(const QImage& image, const RECT& r) {
  int n = 0;
  for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(image.height(), static_cast<int>(r.bottom)); ++y)
    for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(image.width(), static_cast<int>(r.right)); ++x)
      n += lightness(image.pixel(x, y)) < 3 * 0x60;
  return n;
}

// Shown as the modal dialog it is: filled, its choosers answered and its
// check boxes clicked as a person would, its picture probed, then closed
// with "Build Rules".
TEST(HtmlPageTools, TheBuildRulesDialogKeepsWhatWasChosen) {
  started();
  auto* dialog = dynamic_cast<BuildRulesDialog*>(dialog_registry().createDialog(dlg::kBuildRules));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->reportUnused());
  EXPECT_FALSE(dialog->reportAmbiguous());
  const std::string longPath = "/a/long/folder/of/declarations/for/the/rules/html.dcl";
  struct Seen {
    bool shown = false;
    std::string doctype, publicId, systemId, label;
    bool saveDescriptions = false, reportAmbiguous = false, reportUnused = true;
    std::optional<std::string> declaration, descriptions, cancelledDeclaration;
    std::string cancelledLabel = "unread";
    QImage picture;
    std::map<int32_t, RECT> rects;  // the items' places in the picture
  };
  static Seen seen;
  seen = Seen();
  HWND box;
  auto item = [&](int32_t id) { return get_dlg_item(box, id); };
  // One action of a person at a time, each in the dialog's own loop once
  // the one before has been handled (as a person's next click comes after
  // the program answered the last).
  auto step = [&](int32_t clicked, std::function<void()> before) {
    return [&, clicked, before] {
      if (before) before();
      if (clicked) test::mouse_click(item(clicked), {6, 6});
    };
  };
  static std::vector<std::function<void()>> steps;
  steps = {
      step(0,
           [&] {
             box = dialog->handle();
             seen.shown = box && is_window_visible(box);
             set_window_text(item(BuildRulesDialog::kDoctypeNameId), "HTML");
             set_window_text(item(BuildRulesDialog::kPublicId), "-//Test//DTD T//EN");
             set_window_text(item(BuildRulesDialog::kSystemId), "t.dtd");
           }),
      step(BuildRulesDialog::kSaveDescriptionsId, nullptr),
      step(BuildRulesDialog::kReportAmbiguousId, nullptr),
      step(BuildRulesDialog::kReportUnusedId, nullptr),
      step(BuildRulesDialog::kDeclarationButtonId, [&] { test::answer_file_chooser(test::FileAnswer{longPath}); }),
      step(BuildRulesDialog::kDescriptionsButtonId, [&] { test::answer_file_chooser(test::FileAnswer{"/d/x.des"}); }),
      // A pause, in which the labels grown to their paths are painted.
      step(0, nullptr),
      step(BuildRulesDialog::kDeclarationButtonId,
           [&] {
             seen.picture = test::grab(box);
             for (int32_t id : {109, 110, 111, 104, 106, 107, 112, 113}) seen.rects[id] = rect_in(item(id), box);
             seen.doctype = dialog->doctypeName();
             seen.publicId = dialog->publicId();
             seen.systemId = dialog->systemId();
             seen.saveDescriptions = dialog->saveDescriptions();
             seen.reportAmbiguous = dialog->reportAmbiguous();
             seen.reportUnused = dialog->reportUnused();
             seen.declaration = dialog->declarationPath();
             seen.descriptions = dialog->descriptionsPath();
             seen.label = dialog->getItemText(BuildRulesDialog::kDeclarationLabelId);
             // Cancelling the chooser drops the path and empties the label.
             test::answer_file_chooser(std::nullopt);
           }),
      step(BuildRulesDialog::kBuildId,
           [&] {
             seen.cancelledDeclaration = dialog->declarationPath();
             seen.cancelledLabel = dialog->getItemText(BuildRulesDialog::kDeclarationLabelId);
           }),
  };
  static size_t next;
  next = 0;
  static std::function<void()> run_next;
  run_next = [] {
    if (next >= steps.size()) return;
    // The last click is handled once its release has been taken out and
    // the button let go of the pointer.
    if (get_key_state(VK_LBUTTON) >= 0 && !get_capture()) steps[next++]();
    test::schedule(get_tick_count() + 10, run_next);
  };
  test::schedule(get_tick_count() + 10, run_next);
  dialog->show(true);
  test::clear_dialog_answers();
  ASSERT_TRUE(seen.shown);
  EXPECT_FALSE(dialog->handle() && is_window_visible(dialog->handle())) << "Build Rules closes it";
  EXPECT_EQ(seen.doctype, "HTML");
  EXPECT_EQ(seen.publicId, "-//Test//DTD T//EN");
  EXPECT_EQ(seen.systemId, "t.dtd");
  EXPECT_TRUE(seen.saveDescriptions);
  EXPECT_TRUE(seen.reportAmbiguous);
  EXPECT_FALSE(seen.reportUnused);
  EXPECT_EQ(seen.declaration, longPath);
  EXPECT_EQ(seen.descriptions, "/d/x.des");
  EXPECT_LE(seen.label.size(), 39u);
  EXPECT_NE(seen.label.find("html.dcl"), std::string::npos) << seen.label;
  EXPECT_FALSE(seen.cancelledDeclaration);
  EXPECT_EQ(seen.cancelledLabel, "");

  // The picture: the edits white with their text, both labels showing
  // their paths, the two checked boxes marked and the cleared one not.
  const QImage& shown = seen.picture;
  ASSERT_FALSE(shown.isNull());
  shown.save(QString::fromStdString(test_picture_path("build_rules_dialog.png")));
  const QRgb white = qRgb(255, 255, 255);
  for (int32_t id : {BuildRulesDialog::kDoctypeNameId, BuildRulesDialog::kPublicId, BuildRulesDialog::kSystemId}) {
    const RECT r = seen.rects[id];
    EXPECT_EQ(shown.pixel((r.left + r.right) / 2, r.bottom - 3), white) << id;
    EXPECT_GT(dark_pixels(shown, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}), 5) << id;
  }
  // The labels show their paths on the dialog's face, nothing left white.
  for (int32_t id : {BuildRulesDialog::kDeclarationLabelId, BuildRulesDialog::kDescriptionsLabelId}) {
    const RECT r = seen.rects[id];
    EXPECT_GT(dark_pixels(shown, r), 20) << id;
    int white_pixels = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) white_pixels += shown.pixel(x, y) == white;
    EXPECT_EQ(white_pixels, 0) << id;
  }
  auto mark = [&](int32_t id) {
    const RECT r = seen.rects[id];
    return dark_pixels(shown, RECT{r.left + 3, r.top + 3, r.left + 13, r.bottom - 3});
  };
  EXPECT_GT(mark(BuildRulesDialog::kSaveDescriptionsId), mark(BuildRulesDialog::kReportUnusedId) + 8);
  EXPECT_GT(mark(BuildRulesDialog::kReportAmbiguousId), mark(BuildRulesDialog::kReportUnusedId) + 8);
}

}  // namespace
