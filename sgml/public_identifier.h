// The check of a formal public identifier (FORMAL YES):
//   [+//|-//] owner // [-//] class SPACE description // language [// version]
// Owner and description are minimum data characters; the class must be
// the one the identifier's use requires (-1: any class).  Errors are
// parser error 90; the text is checked in place, the input is untouched.
#pragma once

#include <string>

// Index of a public text class ("CAPACITY" 0 ... "TEXT" 12), or -1.
int publicTextClassIndex(const std::string& name);
const char* publicTextClassName(int index);
// Reports what is wrong with `text` through sgmlError; true when formal.
bool checkFormalPublicIdentifier(const std::string& text, int requiredClass);
