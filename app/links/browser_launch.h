// Showing an address in a web browser: first through a running browser's
// own conversation ("WWW_OpenURL" on the service named after the browser's
// file), else by starting the browser with the address as its one
// argument (the desktop's opener when no browser is named).  A browser
// that started joins the browser list; one that could not start is
// reported.  While a launch waits for a browser's answer, another launch
// returns at once as done.
#pragma once

#include <string>

#include "app/links/browser_lists.h"

// The program's lists, read on first use from `html_browser` and
// `image_viewer` with their numbered keys.
SettingList& browser_list();
SettingList& viewer_list();
// Stores each list that changed (at exit).
void store_changed_browser_lists();
// Called whenever the browser list changed (the Browsers toolbar).
void set_browser_list_listener(void (*listener)());
// Tells the listener that the browser list changed.
void notify_browser_list_changed();
// Adds the browser (marking the list changed) and tells the listener.
void add_browser_entry(const std::string& browser);
// The n-th browser (0: the default); empty when there is none.
std::string browser_entry(int n);

// Whether a running browser took the address; true at once while another
// launch waits.
bool browser_open_url(const std::string& service, const std::string& address, bool reuse);
void launch_browser_on_file(const std::string& address, const std::string& browser, bool reuse);
