// What the suite knows of the editor's screen, found by what is drawn: the
// frame, the views of the pages in it (white fields with text), the titles
// of its menu bar and the message boxes it asks with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "desktop_session.h"

namespace desktop {

// A page of one short paragraph: its view shows the head's line, then the
// paragraph's.
std::string page_text(const std::string& words);
// Whether a saved page holds the text inside a paragraph.
bool in_paragraph(const std::string& saved, const std::string& text);

// The menu bar's titles, left to right.
enum class Menu { file, edit, view, insert, format, table, tools, window, help };

// The frame, once the program has started and shows it; 0 (a failure)
// when it does not.
XID wait_frame(DesktopSession& s);

// The views of pages shown in the frame, top first: white fields down its
// middle, each at least some lines high.
std::vector<Rect> page_views(DesktopSession& s, XID frame);

// The frame, once shown, and the lines of text in its first page view, once
// it shows at least `count`; fewer (a failure) when it does not.
std::vector<Rect> wait_page_lines(DesktopSession& s, XID* frame, size_t count);
// The lines of text in an area (found anew each time), once there are at
// least `count` and they have stayed in place a while; fewer (a failure)
// when they do not within the wait.
std::vector<Rect> wait_settled_lines(DesktopSession& s, const std::function<Rect()>& area, size_t count);
// The lines of text in the frame's first page view, once it shows at
// least `count` and they stay in place; fewer (a failure) when it does not
// within the wait.
std::vector<Rect> wait_view_lines(DesktopSession& s, XID frame, size_t count);

// Opens a menu by a click on its title in the bar and waits until its list
// is shown; false (a failure) when it does not open.
bool open_menu(DesktopSession& s, XID frame, Menu menu);

// A message box of the program's (titled as the frame is) over the frame,
// once it is drawn.
XID wait_message_box(DesktopSession& s, XID frame);
bool wait_message_box_gone(DesktopSession& s, XID frame);
// The first button of a message box (Yes, OK); empty when none is drawn.
Rect message_box_first_button(DesktopSession& s, XID box);

}  // namespace desktop
