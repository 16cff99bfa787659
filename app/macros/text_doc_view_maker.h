// Making a plain-text document window for a name: the script procedure
// "instantiate-text-document" may give the window (an object of the
// script class "text-document"); otherwise a plain TextDocView is made.
// The window gets an empty document without rules, rules checking off,
// an empty set of display options, its file and title from the name, and
// joins the application's document list.
#pragma once

#include "libpsi/cell.h"

class TextDocView;

// The window behind a script value of the class "text-document"; the
// scripting interface installs it (null: no script answer is taken).
using TextDocumentOfValue = TextDocView* (*)(Cell* value);
void set_text_document_of_value(TextDocumentOfValue lookup);

// Null name: the empty string is passed to the script and the window
// gets the next untitled name.
TextDocView* make_text_document(const char* name);
