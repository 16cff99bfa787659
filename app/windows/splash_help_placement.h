// The splash picture shown while the program starts, the help pages and
// the main window's placement kept in the application's ini file.
//
// Splash: four flags (close now, start-up reached the loop, input seen,
// timer expired) and timer 0.  The first 9000 ms alone never close it; it
// closes 2000 ms after start-up reaches the event loop, 100 ms after any
// input on it, and at once when a message box shows or command-line files
// open.  It is not made in batch mode.
//
// Help: `help_file` names the index page of a folder of HTML pages, which
// the desktop's opener shows; "contexts.map" beside it holds "number page"
// lines that map the program's help contexts to pages.
//
// Placement: section "Quorvel PRO" (the display name) of the ini file,
// keys "Maximized", "x", "y", "dx", "dy".
#pragma once

#include <string>

#include "platform/qt/win_types.h"

// ---- splash ----
constexpr int kSplashButtonId = 423;
enum class SplashEvent { kCloseNow = 1, kReachedLoop = 2, kInput = 3, kTimerExpired = 4 };
// Makes the splash over the main window and remembers the section name of
// the placement.
void show_splash(win::HWND mainWindow, const char* section, const char* iniFile);
void splash_event(SplashEvent event);
void close_splash();
// The splash window; null when none shows.
win::HWND splash_window();
// The picture (its palette: none on this desktop, every picture is true
// colour); null when missing.
win::HBITMAP load_bitmap_with_palette(const char* name);
// Resizes the control to the width of its text; answers the width.
int fit_control_to_text(win::HWND dialog, int controlId);

// ---- help ----
// The help index page (`help_file`), and the page of a context ("" when
// unmapped).
std::string help_index_page();
std::string help_context_page(int context);
// Opens the mapped page of the context (the index when unmapped).
void open_help_context(int context);
void show_help_contents();
void show_help_on_help();
void show_help_search();
// Nothing is open to close: the pages belong to the desktop's browser.
void close_help();
// Help, help-search and help-using.
void show_help_for_command(int16_t command);

// ---- window placement ----
// The section name ("Quorvel PRO" by default, the display name once the
// splash or the frame set it).
void set_placement_section(const char* section);
const std::string& placement_section();
// Moves the window as the ini file says; a maximised window shows
// maximised at its first showing (first_show_command).  Without a stored
// size (a first start) the window fills the screen's working area but a
// 40-pixel margin, and is at least 600 x 500.
void read_window_placement(win::HWND window, const char* iniFile);
// Nothing for a minimised window or none; a maximised one writes
// "Maximized" 1 only; else "Maximized" 0 and the rectangle.
void write_window_placement(win::HWND window, const char* iniFile);
// SW_SHOWMAXIMIZED after a maximised placement was read, else SW_SHOW.
int first_show_command();
