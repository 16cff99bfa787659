// The Options sheet: a modal property sheet "Options" of seven pages, each
// control bound to a preference record by its control id.  A page's
// controls take the records' values when it is first shown; leaving a
// page checks the numbers against their ranges; OK copies every shown
// page's controls back into the records (the caller then applies them);
// Cancel puts the helper-application records back.
//
// Radio groups, font and size boxes, colour buttons, the element list of
// the source layout, the file-type list of the helper applications and
// the dictionary list need handling of their own (options_*.cpp).  The
// sheet opens on the page shown last, at the place it was left.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

struct PreferenceRecord;

namespace options {

// Pages in order, with their help contexts 98 to 104.
enum Page : int { General, View, Fonts, SourceLayout, Helpers, File, Spelling, kPageCount };
inline constexpr int kFirstHelpContext = 98;

// Controls the sheet handles itself (beside the records' own ids).
inline constexpr int32_t kElementList = 1025;
inline constexpr int32_t kRestoreDefaults = 1026;
inline constexpr int32_t kFirstLayoutBox = 1041;  // nine check boxes; + 16: their hidden lists
inline constexpr int32_t kLayoutListOffset = 16;
inline constexpr int32_t kFileTypeLabel = 1280;
inline constexpr int32_t kViewerField = 1281;
inline constexpr int32_t kEditorField = 1282;
inline constexpr int32_t kFileTypeList = 1286;
inline constexpr int32_t kExtensionList = 1288;
inline constexpr int32_t kNewExtension = 1296;
inline constexpr int32_t kAddNewType = 1297;
inline constexpr int32_t kSupplementaryList = 1797;
inline constexpr int32_t kChooseOffset = 4096;  // "&Choose..." / "&Add..." of a field
inline constexpr int32_t kDeleteOffset = 8192;  // "&Delete" of a list

}  // namespace options

// Runs the sheet over the owner; true after OK (the records then hold the
// changes, flagged), false after Cancel or when it could not be shown.
bool run_options_sheet(win::HWND owner, PreferenceRecord* records);

// The page the next opening starts on (tests).
int options_start_page();
