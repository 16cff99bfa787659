// The registry's factories of the element and attribute dialogs: Insert
// Element (6), Change (9) and the Element Attributes inspector (10).  The
// element list dialog (7) is the proofing layer's Find dialog and gets its
// factory there.
#pragma once

void register_element_dialog_factories();
