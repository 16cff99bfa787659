// Splitting a message into display lines.
#pragma once

#include <string>
#include <vector>

// Splits `text` into lines of at most `width` columns, breaking at blanks,
// tabs and newlines (a newline always ends a line), at most `max_lines`
// lines; when it stops at that limit the last line ends, as every line
// does, at the last blank or tab before the width, and the rest of the text
// is dropped.  A word longer than the width is cut at it.  With room for
// one line (or none) the whole text is that one line.
std::vector<std::string> wrap_message_lines(const std::string& text, int width, int max_lines);
