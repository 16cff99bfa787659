/*
 * Runs modal two-page property sheets with nobody at the screen. The first page to be initialised
 * posts a script of tab changes and button presses to the sheet, and property_sheet works through
 * them until OK or Cancel ends it. Both pages share one dialog procedure, which records the
 * notifications it gets with the page's number and can turn some down. The record, the script and
 * the refusal counters are globals, so the fixture resets them before a test fills in its own.
 */
#include "platform/qt/property_sheet.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/qt/dialog_resources.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "window_fixture.h"

namespace {

using namespace win;

using Heard = std::pair<LPARAM, UINT>;  // page, notification

std::vector<Heard>& heard() {
  static std::vector<Heard> list;
  return list;
}
int refusals = 0;
int invalid_applies = 0;
// What the first page made posts to the sheet, as a person's clicks would.
std::vector<std::pair<UINT, WPARAM>> script;

intptr_t page_proc(HWND hwnd, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // The page's lParam arrives with WM_INITDIALOG and not with later notifications, so it is kept
    // as a window property.
    set_prop(hwnd, "page", reinterpret_cast<void*>(reinterpret_cast<PROPSHEETPAGE*>(lparam)->lParam));
    // Posted rather than sent, so the steps wait in the queue until the sheet's own loop takes
    // them. Clearing the script keeps the other page from posting it again.
    for (auto [message, wparam] : script) post_message(get_parent(hwnd), message, wparam, 0);
    script.clear();
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  auto page = reinterpret_cast<LPARAM>(get_prop(hwnd, "page"));
  UINT code = reinterpret_cast<PSHNOTIFY*>(lparam)->hdr.code;
  heard().push_back({page, code});
  if (code == PSN_KILLACTIVE && refusals > 0) {
    --refusals;
    // A dialog procedure's return value just says that the message was handled; the answer itself
    // goes into DWLP_MSGRESULT.
    set_window_long(hwnd, DWLP_MSGRESULT, TRUE);
  }
  if (code == PSN_APPLY && page == 1 && invalid_applies > 0) {
    --invalid_applies;
    set_window_long(hwnd, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
  }
  return TRUE;
}

class PropertySheetTest : public qvtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    heard().clear();
    refusals = 0;
    invalid_applies = 0;
    script.clear();
    register_dialog_resource("SheetPageA", DialogResourceBuilder("General", 0, 0, 150, 80, WS_CHILD).build());
    register_dialog_resource("SheetPageB", DialogResourceBuilder("Colors", 0, 0, 120, 100, WS_CHILD).build());
    header_.dwFlags = PSH_NOAPPLYNOW | PSH_HASHELP;
    header_.pszCaption = "Options";
    for (LPARAM i = 0; i < 2; ++i) {
      PROPSHEETPAGE page;
      page.pszTemplate = i == 0 ? "SheetPageA" : "SheetPageB";
      page.pfnDlgProc = page_proc;
      page.lParam = i;
      header_.pages.push_back(page);
    }
  }

  PROPSHEETHEADER header_;
};

TEST_F(PropertySheetTest, PagesHearActivationApplyAndTheirChecks) {
  refusals = 1;  // the page's range check fails once
  invalid_applies = 1;
  script = {{PSM_SETCURSEL, 1}, {PSM_SETCURSEL, 1}, {PSM_SETCURSEL, 0}, {PSM_PRESSBUTTON, PSBTN_HELP},
            {PSM_PRESSBUTTON, PSBTN_OK}, {PSM_PRESSBUTTON, PSBTN_OK}};
  EXPECT_EQ(property_sheet(header_), 1);
  // After the invalid apply the sheet turns to page 1, so the second OK asks page 1, not page 0,
  // for PSN_KILLACTIVE.
  const std::vector<Heard> expected = {
      {0, PSN_SETACTIVE}, {0, PSN_KILLACTIVE},                       // refused
      {0, PSN_KILLACTIVE}, {1, PSN_SETACTIVE},                       // to page 1
      {1, PSN_KILLACTIVE}, {0, PSN_SETACTIVE},                       // back
      {0, PSN_HELP},                                                 //
      {0, PSN_KILLACTIVE}, {0, PSN_APPLY}, {1, PSN_APPLY}, {1, PSN_SETACTIVE},  // invalid
      {1, PSN_KILLACTIVE}, {0, PSN_APPLY}, {1, PSN_APPLY}};
  EXPECT_EQ(heard(), expected);
}

TEST_F(PropertySheetTest, CancelResetsOnlyThePagesShown) {
  header_.nStartPage = 1;
  script = {{PSM_PRESSBUTTON, PSBTN_CANCEL}};
  EXPECT_EQ(property_sheet(header_), 0);
  EXPECT_EQ(heard(), (std::vector<Heard>{{1, PSN_SETACTIVE}, {1, PSN_RESET}}));
}

TEST_F(PropertySheetTest, MissingPageTemplateIsRefused) {
  header_.pages[1].pszTemplate = "NoSuchPage";
  // The broken page is not the start page, yet the whole sheet fails before page 0 hears anything.
  EXPECT_EQ(property_sheet(header_), -1);
  EXPECT_TRUE(heard().empty());
}

}  // namespace
