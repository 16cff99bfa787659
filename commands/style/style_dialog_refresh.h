// The open style dialogs that show what a style command changed: each of
// the numbered registry dialogs that has been made and is visible
// updates itself.
#pragma once

#include <initializer_list>

void update_shown_style_dialogs(std::initializer_list<int> numbers);
