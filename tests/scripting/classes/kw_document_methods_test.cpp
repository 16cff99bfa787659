// The kw-document methods where a person sees them, in the program with
// its desktop shell (offscreen): the caption and the Window menu, the
// frame's menu bar and size read from the platform, and the busy levels a
// running command holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "platform/qt/menus.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "scripting/kw_doc_view.h"
#include "scripting/kw_import_command.h"
#include "scripting/script_startup.h"
#include "shell_fixture.h"
#include "views/docwindow/document_frame.h"

namespace {

using namespace shell_test;

const char kPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
    "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>first</P></BODY></HTML>\n";

Cell* run(const std::string& text) {
  fs::path file = program().folder / "kw_methods_run.scm";
  std::ofstream(file, std::ios::binary) << text;
  Cell* value = psi_load(file.string().c_str(), false);
  gc_prot_reset();
  return value;
}

std::string menu_text(win::HMENU menu, int position) {
  char text[128] = {};
  win::get_menu_string(menu, static_cast<win::UINT>(position), text, static_cast<int>(sizeof text),
                       win::MF_BYPOSITION);
  return text;
}

// The frame's menu bar as "column|column|".
std::string column_titles() {
  win::HMENU bar = win::get_menu(main_window());
  std::string titles;
  for (int i = 0; i < win::get_menu_item_count(bar); ++i) titles += menu_text(bar, i) + "|";
  return titles;
}

// The items of the column titled "&Window", joined by "|".
std::string window_menu_items() {
  win::HMENU bar = win::get_menu(main_window());
  for (int i = 0; i < win::get_menu_item_count(bar); ++i) {
    if (menu_text(bar, i) != "&Window") continue;
    win::HMENU column = win::get_sub_menu(bar, i);
    std::string items;
    for (int j = 0; j < win::get_menu_item_count(column); ++j) items += menu_text(column, j) + "|";
    return items;
  }
  return std::string();
}

class KwDocumentMethods : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    scripting::register_all_script_modules("test");
    close_all_windows();
    ASSERT_NE(run("(error-handler (lambda args (error-done) (cons 'error args)))\n"
                  "(define doc (kw-document 'new (sgml-rules 'new \"qvapp4.qvr\")))"),
              BAD);
    auto* native = static_cast<ScriptObj*>(c_object_of_instance(symbol_value(intern("doc")), "kw-document"));
    window_ = dynamic_cast<KwDocView*>(native);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(import_kw_document(write_page("methods.htm", kPage).string(), window_));
    pump();
    ASSERT_NE(window_->frame(), nullptr);
  }
  void TearDown() override {
    close_all_windows();
    collect_garbage();
  }
  KwDocView* window_ = nullptr;
};

TEST_F(KwDocumentMethods, TitleIsTheCaptionAndTheWindowMenuEntry) {
  ASSERT_NE(run("(doc 'set-window-title \"Quarterly Notes\")"), BAD);
  pump();
  char caption[128] = {};
  win::get_window_text(window_->frame()->handle(), caption, static_cast<int>(sizeof caption));
  EXPECT_NE(std::string(caption).find("Quarterly Notes"), std::string::npos) << caption;
  EXPECT_NE(window_menu_items().find("Quarterly Notes"), std::string::npos) << window_menu_items();
}

TEST_F(KwDocumentMethods, MenuBarSetIsShownAndReadBack) {
  ASSERT_NE(run("(define bar '((\"&Tools\" ((save \"&Keep\") (no-command \"-\") (close-file \"&Shut\")))"
                " (\"&More\" ((undo \"&Back\")))))\n"
                "(doc 'set-menu-bar bar)\n(define back (equal? (doc 'get-menu-bar) bar))"),
            BAD);
  pump();
  EXPECT_EQ(symbol_value(intern("back")), Ptrue);
  EXPECT_EQ(column_titles(), "&Tools|&More|");
}

TEST_F(KwDocumentMethods, HeightAndWidthSizeTheFrame) {
  ASSERT_NE(run("(doc 'set-window-height-width 240 360)"), BAD);
  pump();
  win::RECT rect{};
  ASSERT_TRUE(win::get_window_rect(window_->frame()->handle(), &rect));
  EXPECT_EQ(rect.right - rect.left, 360);
  EXPECT_EQ(rect.bottom - rect.top, 240);
}

// A hook run inside a command may send set-busy #f without its own #t:
// the update and redraw levels the command opened stay open; a script's
// own pair closes what it opened and no more.
TEST_F(KwDocumentMethods, UnmatchedSetBusyLeavesTheCommandsLevelsOpen) {
  window_->beginUpdate();
  window_->holdRedraw();
  const int depth = window_->updateDepth();
  const int hold = window_->redrawHold();
  ASSERT_NE(run("(doc 'set-busy #f)"), BAD);
  EXPECT_EQ(window_->updateDepth(), depth);
  EXPECT_EQ(window_->redrawHold(), hold);
  ASSERT_NE(run("(doc 'set-busy #t)\n(doc 'set-busy #f)\n(doc 'set-busy #f)"), BAD);
  EXPECT_EQ(window_->updateDepth(), depth);
  EXPECT_EQ(window_->redrawHold(), hold);
  window_->releaseRedraw(false);
  window_->endUpdate(false);
}

}  // namespace
