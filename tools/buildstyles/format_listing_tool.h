// buildstyles --formats OPTIONS.stl PAGE.html: imports the page as the
// product's import does, gives every node its format value from the
// display options file and prints the format listing (format_listing.h)
// on the standard output, measured with the fixed fonts.  Exit status 0 on
// success, 1 with a report on the error output when the page or the
// options cannot be read.
#pragma once

int print_format_listing(const char* options_path, const char* page_path);
