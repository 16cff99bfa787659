// The recent-file list: rotation with the command numbers staying by
// position, the labels with their shortened paths and the File menu's
// items.  Nothing here opens a file or makes a window (noting a window's
// file is tested with the document list, where the application lives).
#include "app/files/recent_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menus/menu_bar_spec.h"
#include "app/menus/menu_items.h"
#include "platform/qt/menus.h"

namespace {

std::vector<std::string> paths() {
  std::vector<std::string> out;
  for (int16_t command = 254; command <= 257; ++command) out.push_back(recent_file_entry(command)->path);
  return out;
}

// "command label" of each entry of the description.
std::vector<std::string> described() {
  MenuSpec menu("&File");
  recent_files_menu(menu);
  std::vector<std::string> out;
  for (int i = 0; i < menu.count(); ++i)
    out.push_back(std::to_string(menu.entry(i).command) + " " + menu.entry(i).label);
  return out;
}

class RecentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_recent_files(); }
  void TearDown() override { clear_recent_files(); }
};

// A fifth file drops the oldest and takes entry 1; re-opening the file of
// entry 3 moves it to the top and the ones above it down, the command
// numbers staying with the positions.
TEST_F(RecentFilesTest, NewAndReopenedFilesMoveToTheTop) {
  load_recent_files({"/d.htm", "/c.htm", "/b.htm", "/a.htm"});
  add_recent_file("/e.htm", nullptr);
  EXPECT_EQ(paths(), (std::vector<std::string>{"/e.htm", "/d.htm", "/c.htm", "/b.htm"}));
  EXPECT_EQ(described(), (std::vector<std::string>{"0 -", "254 &1 \\/e.htm", "255 &2 \\/d.htm", "256 &3 \\/c.htm",
                                                   "257 &4 \\/b.htm"}));
  add_recent_file("/c.htm", nullptr);
  EXPECT_EQ(paths(), (std::vector<std::string>{"/c.htm", "/e.htm", "/d.htm", "/b.htm"}));
  for (int16_t command = 254; command <= 257; ++command) EXPECT_EQ(recent_file_entry(command)->command, command);
  EXPECT_EQ(recent_file_entry(253), nullptr);
  EXPECT_EQ(recent_file_entry(258), nullptr);
}

// A short list fills from the top; no entry keeps a window another one
// took.
TEST_F(RecentFilesTest, AWindowBelongsToOneEntry) {
  EXPECT_TRUE(described().empty());
  int window = 0;
  auto* w = reinterpret_cast<DocumentObject*>(&window);
  add_recent_file("/a.htm", w);
  add_recent_file("/b.htm", w);
  EXPECT_EQ(paths(), (std::vector<std::string>{"/b.htm", "/a.htm", "", ""}));
  EXPECT_EQ(recent_file_entry(254)->window, w);
  EXPECT_EQ(recent_file_entry(255)->window, nullptr);
  add_recent_file("/a.htm", w);
  forget_recent_window(w);
  EXPECT_EQ(recent_file_entry(254)->window, nullptr);
}

// Long paths keep their file name: the tail from a separator, after the
// drive letter and its third character when there is one.
TEST_F(RecentFilesTest, LongPathsAreShortenedToThirtyCharacters) {
  struct Case {
    const char* path;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/user/a.htm", "/home/user/a.htm"},
      {"/home/someone/documents/site/pages/index.htm", ".../site/pages/index.htm"},
      {"C:\\Documents\\Projects\\Website\\pages\\index.htm", "C:\\...\\Website\\pages\\index.htm"},
      {"C:/Documents/Projects/Website/pages/index.htm", "C:/.../Website/pages/index.htm"},
      {"/x/averyveryverylongfilenamewithoutanybreak.htm", "...filenamewithoutanybreak.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string shown = shorten_recent_path(c.path);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.size(), kRecentLabelWidth);
  }
  EXPECT_EQ(recent_file_label(2, "C:\\a/b.htm"), "&2 C:\\\\a\\/b.htm");
}

// Before the menu shows: the filled entries label and enable their items,
// the first one at the end of the first popup after a separator; the
// first empty entry grays its item.
TEST_F(RecentFilesTest, TheFileMenuShowsTheFilledEntries) {
  win::HMENU bar = win::create_menu();
  win::HMENU file = win::create_popup_menu();
  win::append_menu(file, win::MF_STRING, 317, "Exit");
  win::append_menu(bar, win::MF_POPUP, file.value, "File");
  load_recent_files({"/b.htm", "/a.htm"});
  for (int pass = 0; pass < 2; ++pass) recent_file_menu_items(bar);
  ASSERT_EQ(win::get_menu_item_count(file), 4);
  EXPECT_EQ(win::get_menu_item_id(file, 2), 254u);
  EXPECT_EQ(win::get_menu_item_id(file, 3), 255u);
  EXPECT_EQ(menu_item_text(bar, 254), "&1 /b.htm");
  EXPECT_FALSE(menu_is_grayed(bar, 255));
  win::append_menu(file, win::MF_STRING, 256, "spare");
  recent_file_menu_items(bar);
  EXPECT_TRUE(menu_is_grayed(bar, 256));
  win::destroy_menu(bar);
}

}  // namespace
