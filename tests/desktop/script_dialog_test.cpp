// A script's modal dialog on a real X server: kwscript runs a script that
// builds a dialog with a text field and an OK button whose
// pre-command-hook writes the field's text to a file.  A person clicks
// into the field, types and clicks OK: the file holds the text, the
// dialog closes and kwscript ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_session.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;
using namespace std::chrono_literals;

std::string script(const std::string& output) {
  return "(define hello-dialog (*psioop:make-scheme-instance*))\n"
         "(hello-dialog 'constructor (let ((class #f) (self #f)) (lambda ()\n"
         "  (class 'inherit dialog self \"Script Dialog\" 'modal)\n"
         "  (class 'method 'pre-command-hook self (lambda (id state code)\n"
         "    (if (eq? id 'ok)\n"
         "        (call-with-output-file \"" + output + "\"\n"
         "          (lambda (port) (display (self 'get-item-string 'field) port))))\n"
         "    #t))\n"
         "  (*psioop:complete-scheme-instance* self))))\n"
         "(define d (hello-dialog 'new))\n"
         "(d 'new-text 'field \"Text\" 20)\n"
         "(d 'new-button 'ok \" OK \" 'no-command 'field)\n"
         "(d 'set-item-dismisses 'ok #t)\n"
         "(d 'show)\n";
}

TEST(ScriptDialog, TypedTextReachesTheHookAndOkEndsTheDialog) {
  DesktopSession s({.program = "kwscript"});
  std::string output = s.folder() + "/typed.txt";
  s.start({s.write_file("dialog.scm", script(output))});
  XID dialog = s.wait_window("Script Dialog", desktop::kStartTimeout);
  ASSERT_NE(dialog, 0u);
  Rect area = s.geometry(dialog);
  // The field is the white box (the first white wider than the frame's
  // small pictures); the button's caption the last line of ink.
  Rect field{};
  ASSERT_TRUE(s.wait_until([&] {
    Rect rest = area;
    int x = 0, y = 0;
    while (rest.height > 0 && s.find_pixel(rest, [](uint32_t c) { return c == 0xFFFFFF; }, &x, &y)) {
      field = s.white_field(x + 2, y + 2);
      if (field.width >= 40) return true;
      rest = Rect{area.x, y + 1, area.width, area.y + area.height - y - 1};
    }
    return false;
  })) << "the text field is not shown";
  s.click(field.center_x(), field.center_y());
  s.type("hello");
  ASSERT_TRUE(s.wait_until([&] { return !s.ink_lines(field).empty(); })) << "the typed text is not shown";
  s.grab("typed");
  std::vector<Rect> lines;
  ASSERT_TRUE(s.wait_until([&] {
    lines = s.ink_lines(Rect{area.x, field.y + field.height + 2, area.width, area.y + area.height - field.y - field.height - 2});
    return !lines.empty();
  })) << "the OK button is not shown";
  s.click(lines.back().center_x(), lines.back().center_y());
  EXPECT_TRUE(s.wait_until([&] { return s.read_file(output) == "hello"; })) << s.read_file(output);
  EXPECT_TRUE(s.wait_window_gone("Script Dialog"));
  EXPECT_TRUE(s.wait_until([&] { return !s.program_running(); })) << "kwscript goes on after its script";
}

}  // namespace
