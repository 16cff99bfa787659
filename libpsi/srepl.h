// Evaluating a text: read, compile and run every expression of it.
#pragma once

// Answers 0 when an expression failed (its report stays current), else 1.
// With print_results each value is written to the user output port.
int srepl(const char* text, bool print_results);
int srepl_quiet(const char* text);
