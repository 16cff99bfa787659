// The Document Statistics and Readability dialogs in the product's
// application: opened by their commands on the statistics page, their
// figures read from the dialogs' own items, "Update" clicked after an edit
// showing the new counts, and the dialogs' pictures against golden grabs.
// QV_UPDATE_EXPECTED=1 writes the grabs as the new goldens (to be looked
// at before they are committed).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/shell/app_state.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/button_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "proofing_windows.h"
#include "views/docwindow/doc_view.h"

namespace {

namespace fs = std::filesystem;

using proofing_test::fixtures;

class ReportDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = proofing_test::started().folder / "stats_page.htm";
    fs::copy_file(fixtures() / "stats_page.htm", path_, fs::copy_options::overwrite_existing);
    view_ = proofing_test::open_active_page(path_);
    ASSERT_NE(view_, nullptr);
    ASSERT_EQ(active_document(), view_);
    // The dialogs read the active window through the shell's link.
    ASSERT_NE(active_document_window(), nullptr);
  }
  void TearDown() override {
    proofing_test::close_pages_unsaved({dlg::kDocumentStatistics, dlg::kReadability});
    fs::remove(path_);
  }

  // The dialog the command opens (as its menu item issues it: no argument).
  DialogBase* open(int16_t command, int dialog) {
    CommandRequest request(command);
    dispatch_command(view_, request);
    return dialog_registry().dialogAt(dialog);
  }
  static std::string text(DialogBase* dialog, int32_t id) {
    const char* t = dialog->getItemText(id);
    return t ? t : "";
  }
  static void clickUpdate(DialogBase* dialog) {
    win::send_message(win::get_dlg_item(dialog->handle(), 1000), win::BM_CLICK, 0, 0);
  }
  // Words typed at the start of the page's first paragraph.
  void typeIntoFirstParagraph(const char* words) {
    for (DocNode* n = view_->document()->root(); n; n = n->nextInTree())
      if (n->isElement() && n->hasText() &&
          std::string(static_cast<TextNode*>(n)->text().data()).rfind("The cat", 0) == 0) {
        view_->setSelectionAt(n, 0, 0);
        CommandRequest paste(cmd::kPasteString);
        paste.setPointerArg(const_cast<char*>(words));
        dispatch_command(view_, paste);
        return;
      }
    ADD_FAILURE() << "no paragraph";
  }

  DocView* view_ = nullptr;
  fs::path path_;
};

TEST_F(ReportDialogsTest, StatisticsShowsThePageAndUpdateRecounts) {
  DialogBase* dialog = open(cmd::kStatistics, dlg::kDocumentStatistics);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(text(dialog, 1001), path_.string());
  EXPECT_EQ(text(dialog, 1003), "HTML");
  EXPECT_EQ(text(dialog, 1011), "36");
  EXPECT_EQ(text(dialog, 1024), "5 (4.4%)");
  EXPECT_EQ(text(dialog, 1021), "1");
  typeIntoFirstParagraph("Two more ");
  EXPECT_EQ(text(dialog, 1011), "36");
  clickUpdate(dialog);
  EXPECT_EQ(text(dialog, 1011), "38");
  // Pinned: "Update" leaves it open.
  EXPECT_TRUE(win::is_window_visible(dialog->handle()));
}

TEST_F(ReportDialogsTest, ReadabilityMeasuresTheWholeDocumentOrTheSelection) {
  DialogBase* dialog = open(cmd::kReadability, dlg::kReadability);
  ASSERT_NE(dialog, nullptr);
  // A caret: the whole document, with the letter count for syllables
  // (no lexicon in these tests).
  EXPECT_EQ(text(dialog, 1004), "24");
  EXPECT_EQ(text(dialog, 1005), "5");
  EXPECT_EQ(text(dialog, 1003), "1.5");
  EXPECT_STREQ(dialog->statusText(), "Whole document");
  typeIntoFirstParagraph("Two more. ");
  clickUpdate(dialog);
  EXPECT_EQ(text(dialog, 1004), "26");
  EXPECT_EQ(text(dialog, 1005), "6");
  EXPECT_STREQ(dialog->statusText(), "Whole document");
  // A selection of the first paragraph's first words.
  for (DocNode* n = view_->document()->root(); n; n = n->nextInTree())
    if (n->isElement() && n->hasText() &&
        std::string(static_cast<TextNode*>(n)->text().data()).rfind("Two more", 0) == 0)
      view_->setSelectionAt(n, 0, 8);
  clickUpdate(dialog);
  EXPECT_EQ(text(dialog, 1004), "2");
  EXPECT_STREQ(dialog->statusText(), "Selection only");
  EXPECT_TRUE(win::is_window_visible(dialog->handle()));
}

TEST_F(ReportDialogsTest, DialogsLookAsTheirGoldenGrabs) {
  DialogBase* statistics = open(cmd::kStatistics, dlg::kDocumentStatistics);
  ASSERT_NE(statistics, nullptr);
  // The page's path is this run's folder: the grab shows a fixed one.
  statistics->setItemText(1001, "stats_page.htm");
  statistics->setItemText(1002, "qvapp4.qvr");
  statistics->setItemText(1006, "qvapp4.stl");
  proofing_test::expect_golden(statistics, "statistics_dialog.png");
  DialogBase* readability = open(cmd::kReadability, dlg::kReadability);
  ASSERT_NE(readability, nullptr);
  proofing_test::expect_golden(readability, "readability_dialog.png");
}

}  // namespace
