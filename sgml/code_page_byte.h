// Character numbers as bytes of code page 1252, the text of the editor.
//
// Numbers 0 to 255 are their own bytes (the parser reads the document
// character set's first 256 characters as bytes).  Above 255 only the 27
// characters that code page 1252 places at bytes 128 to 159 (the euro
// sign, typographic quotes and dashes, and a few letters such as S with
// caron) have a byte; every other number has none.
#pragma once

// The byte that holds character `number`, or -1 when none does.
int codePageByte(long number);
