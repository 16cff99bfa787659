// The HTML window's page tools in the program, reached as a person reaches
// them: the context menu of a right click, the Special Characters palette
// of the QuickTools button, the Document Properties page and the Build
// Rules dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "tests/support/application_starter.h"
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

TEST(HtmlPageTools, TheSpecialCharactersButtonOpensThePaletteWhoseButtonsTypeTheirCharacters) {
  HtmlView* window = open_page("chars.htm", kPage);
  ASSERT_NE(window, nullptr);
  DocNode* text = text_node(window->document(), "text here");
  ASSERT_NE(text, nullptr);
  window->setSelection(DocLocation(text, 4, 4));
  // Started without a window of its own the program has no toolbars yet.
  if (!find_toolbar(*main_frame(), "QuickTools")) create_builtin_toolbars();
  PaletteFrame* quick = find_toolbar(*main_frame(), "QuickTools");
  ASSERT_NE(quick, nullptr);
  quick->show(true);
  window->setupMenu();
  test::pump();
  DialogItem* button = quick->itemById(920);
  ASSERT_TRUE(button && button->handle());
  // What a press of the button runs: its command from the toolbar.
  quick->activateItem(button, 0);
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
  // As wide as the widest caption: "Oslash" fits, and no button is wider
  // than it needs.
  EXPECT_GE(w, 6 * 6);
  // Row 28 is "Agrave".
  DialogItem* agrave = palette->itemById(SpecialCharactersPalette::kFirstButtonId + 28);
  ASSERT_TRUE(agrave && agrave->handle());
  char caption[16] = {};
  get_window_text(agrave->handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Agrave");
  test::mouse_click(agrave->handle(), {5, 5});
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

TEST(HtmlPageTools, TheBuildRulesDialogKeepsWhatWasChosen) {
  started();
  auto* dialog = dynamic_cast<BuildRulesDialog*>(dialog_registry().createDialog(dlg::kBuildRules));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->reportUnused());
  EXPECT_FALSE(dialog->reportAmbiguous());
  dialog->setItemText(BuildRulesDialog::kDoctypeNameId, "HTML");
  dialog->setItemText(BuildRulesDialog::kPublicId, "-//Test//DTD T//EN");
  dialog->setItemText(BuildRulesDialog::kSystemId, "t.dtd");
  dialog->setItemValue(BuildRulesDialog::kSaveDescriptionsId, 1);
  EXPECT_EQ(dialog->doctypeName(), "HTML");
  EXPECT_EQ(dialog->publicId(), "-//Test//DTD T//EN");
  EXPECT_EQ(dialog->systemId(), "t.dtd");
  EXPECT_TRUE(dialog->saveDescriptions());
  const std::string longPath = "/a/long/folder/of/declarations/for/the/rules/html.dcl";
  test::answer_file_chooser(test::FileAnswer{longPath});
  dialog->afterCommand(BuildRulesDialog::kDeclarationButtonId, 0, 0);
  EXPECT_EQ(dialog->declarationPath(), longPath);
  const std::string label = dialog->getItemText(BuildRulesDialog::kDeclarationLabelId);
  EXPECT_LE(label.size(), 39u);
  EXPECT_NE(label.find("html.dcl"), std::string::npos) << label;
  // Cancelling drops the path and empties the label.
  test::answer_file_chooser(std::nullopt);
  dialog->afterCommand(BuildRulesDialog::kDeclarationButtonId, 0, 0);
  EXPECT_FALSE(dialog->declarationPath());
  EXPECT_STREQ(dialog->getItemText(BuildRulesDialog::kDeclarationLabelId), "");
  test::answer_file_chooser(test::FileAnswer{"/d/x.des"});
  dialog->afterCommand(BuildRulesDialog::kDescriptionsButtonId, 0, 0);
  EXPECT_EQ(dialog->descriptionsPath(), "/d/x.des");
  test::clear_dialog_answers();
}

}  // namespace
