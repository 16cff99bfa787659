// The two-button question box: the question's own button texts (not OK
// and Cancel) in a ButtonChoiceDialog, the first button the default, the
// second chosen by the cancel key or by closing the box.  Like every box
// it first records what it asks as a message box, so an answer a test set
// for a message box (OK for the first button) stands in for a click.
#pragma once

#include "platform/qt/win_types.h"

// 1 for the first button, 3 for the second; 0 when no box could be shown.
int labelled_question_box(win::HWND owner, const char* text, const char* caption, const char* first,
                          const char* second);
