// Text as markup that reads back as that text: the characters that could
// open markup (a tag, a reference, a marked section's end) become
// character references, which every parser takes as data.  Used where
// plain text from another program goes in through the markup parser.
#pragma once

#include <string>
#include <string_view>

std::string text_as_character_data(std::string_view text);
