// The program of the shell tests: the product's application object with
// its desktop shell, started once per test program as the program's main
// starts it (batch start-up to keep the splash away, then the main frame
// shown as the event loop shows it, 900 x 700), with the build's rules and
// display options and the pinned font.  Pages open in document windows
// through the import command, as File > Import does once a file is chosen.
//
// Messages are taken through the program's own loop steps (the MDI keys,
// the key maps, the accelerator table) before they are dispatched, so a
// key clicked here takes the road of a person's key.  Questions are
// answered by the test (win::test::answer_message_box); a test that
// expects none calls refuse_questions first, so that one asked by mistake
// is answered Cancel and shows in win::test::requests() rather than
// waiting for a person.
#pragma once

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/win_types.h"

class DocView;
class EditorApplication;

namespace shell_test {

namespace fs = std::filesystem;

struct Program {
  EditorApplication* application = nullptr;
  fs::path folder;  // the test program's temporary folder
};
Program& program();

// Every queued message through the program's loop steps.
void pump();
win::HWND main_window();
win::HWND mdi_client();

// A copy of the sample page in the temporary folder under `name`.
fs::path copy_sample(const std::string& name);
// A page of the given text in the temporary folder.
fs::path write_page(const std::string& name, const std::string& text);
std::string read_file(const fs::path& path);

// Imports the page into a new document window; null when none opened.
DocView* open_page(const fs::path& page);
DocView* active_window();
std::vector<std::string> window_titles();
// Closes every document window without asking (a changed one is thrown
// away), so that each test starts with none.
void close_all_windows();

// The point in the editing pane's drawing window on the first character
// of the first element of that name; false when it is not shown.
bool point_in(DocView* window, const char* element, win::POINT* point);
// A click there, which places the caret at the element's start.
bool click_into(DocView* window, const char* element);

// Restoring the active document window makes the next ones open restored
// (a setting).  A test that cascades or tiles holds one of these, which
// sets it back when the test ends, however it ends, so that the next test
// gets maximised windows as the program's first start does.
struct NextWindowsMaximised {
  NextWindowsMaximised() = default;
  NextWindowsMaximised(const NextWindowsMaximised&) = delete;
  NextWindowsMaximised& operator=(const NextWindowsMaximised&) = delete;
  ~NextWindowsMaximised();
};

// Forgets the questions asked so far and answers the next few Cancel.
void refuse_questions();

// The menu item chosen: WM_COMMAND to the main frame, then the pump.
void choose_menu_item(int command);
// A key clicked on the window that has the focus, then the pump.
void press_key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const char* text = nullptr);
// The characters typed one by one at the focus.
void type_text(const std::string& text);

// The document window's editing pane as shown.
QImage grab_view(DocView* window);
// The number of pixels of dark ink in the picture (text is drawn black).
int ink(const QImage& picture);

}  // namespace shell_test
