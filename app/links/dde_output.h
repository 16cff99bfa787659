// The capture of script output for the partners of the "PIO" topic.
//
// Every byte the interpreter writes to its console output goes through one
// step: a line feed is preceded by a carriage return (CR LF line ends);
// a full 1024-byte buffer is flushed before the byte is stored; a line
// feed flushes after it.  A flush hands the buffered bytes to the server
// (dde_post_output), which keeps them as the last output and advises them,
// but only once the first "PIO" execute ran: output before that is
// dropped.  So a partner receives each line, or each 1024-byte piece of a
// longer line, as one block, and text without a line end waits.
//
// The console keeps its earlier destination too: the capture is a tap on
// the way, installed with the server and removed with it.
#pragma once

#include <cstddef>

void script_output_char(int c);
void script_output_string(const char* text);
void script_output_block(const char* bytes, long length);
void dde_output_flush();
// Evaluates the text as "PIO" script text: each expression in turn, its
// value written to the console with a line end and a flush.  Turns the
// capture on.
void dde_run_pio_text(const char* text);
// Whether captured output is handed to the server.
bool dde_output_active();

// The console tap (the server's start and end).
void route_console_output_to_dde();
void restore_console_output();
// Back to the state of a fresh run (capture off, nothing buffered).
void reset_dde_output();
