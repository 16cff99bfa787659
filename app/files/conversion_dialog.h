// The "Convert Document" dialog: a small modal dialog shown while the
// converter runs, looking at the run every poll period.  It ends by itself
// when the run has ended; "Cancel" ends the run (its whole process group)
// and the dialog.
#pragma once

#include "platform/converter/office_conversion.h"
#include "platform/qt/win_types.h"

enum class ConversionWait { Ended, Cancelled };

ConversionWait wait_in_conversion_dialog(win::OfficeConversion& run, win::HWND owner, int poll_ms);
