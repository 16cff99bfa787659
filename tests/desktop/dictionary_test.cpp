// A person adds a word to the user dictionary on a real X server: Tools >
// Spelling... opens "Check Spelling" on a word the lexicon lacks, "Add to
// Dictionary" takes it and the check goes on past its second occurrence to
// the next misspelling, which is corrected; once the program has ended the
// dictionary file in the user's folder holds the word.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"
#include "qv_test_paths.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

std::string proof() { return std::string(QV_BINARY_DIR) + "/bin/proof"; }

// What the proof tool prints for the command line.
std::string run(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

bool wait_focused(DesktopSession& s, const std::string& title) {
  return s.wait_until([&] { return s.focused_window_title() == title; });
}

TEST(Dictionary, AddToDictionaryInCheckSpellingKeepsTheWordInTheUsersFile) {
  DesktopSession s;
  const std::string folder = s.folder() + "/data/qvapp4";
  std::filesystem::create_directories(folder);
  const std::string dictionary = folder + "/mine.dct";
  ASSERT_EQ(run(proof() + " dict create '" + dictionary + "'"), "");
  std::ofstream(s.folder() + "/config/qvapp4.ini", std::ios::app) << "user_dict = " << dictionary << "\n";
  const std::string path = s.write_file(
      "add.htm", "<HTML><HEAD><TITLE>Add</TITLE></HEAD>\n<BODY>\n<P>The qvp cat and qvp dog wrod.</P>\n"
                 "</BODY></HTML>\n");
  s.start({path});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 1);
  ASSERT_GE(lines.size(), 1u) << s.grab("no-page");
  s.key("alt+t");
  ASSERT_GT(s.wait_popup().width, 0) << s.grab("no-tools-menu");
  s.key("s");
  ASSERT_NE(s.wait_window("^Check Spelling$"), 0u) << s.grab("no-spelling-dialog");
  ASSERT_TRUE(wait_focused(s, "Check Spelling")) << s.focused_window_title();
  s.key("alt+a");  // Add to Dictionary
  // The field now offers "wrod": the second "qvp" passed.
  s.key("alt+w");
  s.key("ctrl+a");
  s.type("word");
  s.key("alt+r");
  ASSERT_NE(s.wait_window("^Quorvel PRO$"), 0u) << s.grab("no-end-box");
  ASSERT_TRUE(wait_focused(s, "Quorvel PRO")) << s.focused_window_title();
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Quorvel PRO$")) << s.grab("end-box-stays");
  s.click(lines[0].center_x(), lines[0].center_y());
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("dog word.") != std::string::npos;
  })) << s.read_file(path) << s.grab("not-saved");
  EXPECT_NE(s.read_file(path).find("The qvp cat and qvp dog word."), std::string::npos) << s.read_file(path);
  s.key("ctrl+q");
  ASSERT_TRUE(s.wait_until([&] { return !s.program_running(); })) << "the program did not end";
  EXPECT_EQ(run(proof() + " dict list '" + dictionary + "'"), "qvp\n");
}

// Without a user dictionary, Tools > Edit Dictionary... offers the Load
// Dictionary chooser, open in the user's folder; a new name typed there is
// asked about with "Create new dictionary" and "Cancel", and a click on
// "Create new dictionary" makes the file there, remembered for the next
// start.
TEST(Dictionary, EditDictionaryWithoutOneMakesANewOneInTheUsersFolder) {
  DesktopSession s;
  const std::string path = s.write_file("new.htm", "<HTML><HEAD><TITLE>New</TITLE></HEAD>\n<BODY>\n<P>Words.</P>\n"
                                                   "</BODY></HTML>\n");
  s.start({path});
  XID frame = 0;
  ASSERT_GE(desktop::wait_page_lines(s, &frame, 1).size(), 1u) << s.grab("no-page");
  s.key("alt+t");
  ASSERT_GT(s.wait_popup().width, 0) << s.grab("no-tools-menu");
  s.key("n");  // Edit Dictionary...
  ASSERT_NE(s.wait_window("^Load Dictionary$"), 0u) << s.grab("no-chooser");
  ASSERT_TRUE(wait_focused(s, "Load Dictionary")) << s.focused_window_title();
  s.type("mine.dct");
  s.key("Return");
  XID box = desktop::wait_message_box(s, frame);
  ASSERT_NE(box, 0u) << s.grab("no-question");
  Rect create = desktop::message_box_first_button(s, box);
  ASSERT_GT(create.width, 0) << s.grab("no-buttons");
  s.click(create.center_x(), create.center_y());
  ASSERT_TRUE(desktop::wait_message_box_gone(s, frame)) << s.grab("question-stays");
  const std::string made = s.folder() + "/data/qvapp4/mine.dct";
  EXPECT_TRUE(s.wait_until([&] { return std::filesystem::exists(made); })) << s.grab("not-made");
  s.key("ctrl+q");
  ASSERT_TRUE(s.wait_until([&] { return !s.program_running(); })) << "the program did not end";
  EXPECT_NE(s.read_file(s.folder() + "/config/qvapp4.ini").find("user_dict = " + made), std::string::npos)
      << s.read_file(s.folder() + "/config/qvapp4.ini");
}

}  // namespace
