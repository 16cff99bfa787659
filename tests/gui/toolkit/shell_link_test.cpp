// The shell services the toolkit owns: their batch-mode defaults, window
// titles and the current folder.
#include "gui/toolkit/shell_link.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "gui/toolkit/toolkit_font.h"
#include "platform/qt/fonts.h"

// Calls the shell services without installing any hooks: the queries must answer null or false,
// and the remaining calls must simply return. The title prefix outlives a call, so its test sets
// it back to null. The folder test moves the whole process into a deep folder and back, and the
// font test expects one handle shared between calls.
TEST(ShellLink, DefaultsBehaveAsBatchMode) {
  EXPECT_FALSE(application_exists());
  EXPECT_FALSE(main_window());
  EXPECT_FALSE(mdi_client());
  EXPECT_FALSE(active_mdi_child());
  EXPECT_EQ(active_document_window(), nullptr);
  enable_toolbars(false);
  enable_modeless_dialogs(false);
  enable_main_window(false);
  add_modeless_dialog(win::HWND());
  remove_modeless_dialog(win::HWND());
  show_help_context(11);
}

TEST(ShellLink, WindowTitlesTakeThePrefix) {
  EXPECT_STREQ(make_window_title("doc.htm"), "doc.htm");
  set_window_title_prefix("Quorvel");
  EXPECT_STREQ(make_window_title("doc.htm"), "Quorvel - doc.htm");
  set_window_title_prefix(nullptr);
  EXPECT_STREQ(make_window_title(nullptr), "");
}

TEST(ShellLink, CurrentDirectoryIsTheProcesssWholeFolder) {
  char here[PATH_MAX];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(current_directory(), here);
  // A folder far longer than 128 characters is answered whole.
  std::filesystem::path deep = std::filesystem::temp_directory_path() / ("qv_cwd_" + std::to_string(::getpid()));
  // Four names of 60 characters pass 128 together, while each stays within the usual limit for one
  // name.
  for (int i = 0; i < 4; ++i) deep /= std::string(60, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  std::string expected = std::filesystem::canonical(deep).string();
  std::string answered = current_directory();
  // Goes back before the folder is removed, and compares only afterwards, so a mismatch leaves no
  // folder behind.
  std::filesystem::current_path(here);
  std::filesystem::remove_all(deep.parent_path().parent_path().parent_path().parent_path());
  EXPECT_EQ(answered, expected);
}

TEST(ToolkitFont, IsElevenPixelSansMadeOnce) {
  win::HFONT font = toolkit_font();
  ASSERT_TRUE(font);
  EXPECT_EQ(toolkit_font(), font);
  win::LOGFONT wanted;
  ASSERT_NE(win::get_object(font, wanted), 0);
  // A negative height asks for a character height of 11, without internal leading.
  EXPECT_EQ(wanted.lfHeight, -11);
  EXPECT_STREQ(wanted.lfFaceName, "MS Sans Serif");
}
