// What the proofing program's window tests share.  The program makes one
// application, whichever test comes first, so its start is defined once
// here: windowed, over the build's HTML rules and display options, with
// the noting alert script and the desktop's wiring that main installs
// (the dialogs reach the active page's window through it).  Around it: a
// page imported into a window of its own, the pages closed unsaved after
// a test, a lexicon folder over a fixture dictionary, dialog fields
// clicked and typed into through the platform's messages, and dialog
// pictures against the golden grabs of the fixtures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "application_starter.h"
#include "platform/qt/win_types.h"

class DialogBase;
class DocView;

namespace proofing_test {

app_test::StartedApplication& started();

// The proofing fixtures of the source tree.
std::filesystem::path fixtures();

// The page file imported, as the Open command does, into a window of its
// own; null when it did not open.
DocView* import_page(const std::filesystem::path& page);
// The same window made the active one, as a click on it would (the
// offscreen platform activates no window by itself).
DocView* open_active_page(const std::filesystem::path& page);
// After a test: the dialogs deleted, every page closed without saving
// (its question answered No) and no answer left waiting.
void close_pages_unsaved(std::initializer_list<int> dialogs = {});

// A lexicon folder at `folder` whose American lexicon is the Hunspell
// fixture of that name, with the build's detection file.
void make_lexicon_folder(const std::filesystem::path& folder, const char* hunspellFixture);

// A press and release at a point of the control (its top left corner by
// default), with what it posted handled.
void click(win::HWND control, win::POINT at = {5, 5});
// The row of a list box clicked (rows 15 pixels high).
void click_row(win::HWND list, int row);
// Replaces the edit field's text by typing, as a person does.
void type_into(win::HWND edit, const std::string& text);
// The first column of a dialog's list, row by row.
std::vector<std::string> list_rows(DialogBase* dialog, int32_t list);

// The dialog as grabbed equals the golden picture NAME of the fixtures;
// QV_UPDATE_EXPECTED=1 writes the grab as the new golden (to be looked at
// before it is committed).
void expect_golden(DialogBase* dialog, const char* name);

}  // namespace proofing_test
