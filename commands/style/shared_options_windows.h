// The display options of a document type are shared by every window of
// that type, so a style changed in one window changes what the others show
// too: each of them must draw the change at once, not only the window it
// was made in, and not only pages opened later.
#pragma once

#include <functional>

class DocView;

// Runs `show` on each other listed document window that shows the same
// display options as `window` (none without a shell that lists its
// windows).  Matching styles in a window makes it the active document for
// the time (the scripts a match runs ask for it), so the document that was
// active is made so again afterwards: commands and dialogs go on to it.
void show_in_windows_sharing_options(const DocView& window, const std::function<void(DocView&)>& show);
