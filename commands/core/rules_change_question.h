// A change made under rules checking that leaves the document invalid:
// the document is validated quietly, and when it no longer is valid the
// user chooses between switching checking off (the change stays) and
// "Cancel" (the caller puts the old state back).
#pragma once

class DocView;

// True when the change may stay: checking is off, the document is still
// valid, or the user chose `button` (checking is then switched off and
// `turnedOff` set).  False on "Cancel".
bool keep_change_under_rules(DocView& view, const char* const* lines, const char* button, bool& turnedOff);
