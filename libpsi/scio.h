// Ports and memory files.
//
// A port cell's car is a heap copy of the file name (null for string
// ports), its cdr the channel: a FILE* for file ports, a memory file for
// string ports, -1 for the console, null once closed.  The three console
// ports are io-ports whose output goes to the application's script output
// (`set_console_output`) and whose input is always at end.
//
// A memory file is a chain of 120-byte chunks; its length counts as string
// space.  Freed chunks go to a cache of at most 9.
#pragma once

#include <cstdio>

#include "libpsi/cell.h"

struct MemFile;

constexpr intptr_t kConsoleChannel = -1;

Cell* port_open(Cell* name, const char* mode, Cell* reuse = nullptr);
Cell* port_make(const char* name, void* channel, CellType type, Cell* reuse = nullptr);
Cell* mopen(const char* text, long length, CellType type);
int port_close(Cell* port);
bool port_is_closed(const Cell* port);
bool is_port(const Cell* c);
bool is_output_port(const Cell* c);
bool is_input_port(const Cell* c);
FILE* port_stream(const Cell* port);
MemFile* port_mfile(const Cell* port);
void port_puts(const char* text, Cell* port);
void port_putc(int c, Cell* port);
void port_write_block(const char* bytes, long length, Cell* port);
void port_write_string(Cell* string_cell, Cell* port);
void port_flush(Cell* port);
void port_flush_if_interactive(Cell* port);
int port_getc(Cell* port);
void port_ungetc(int c, Cell* port);
bool port_is_terminal(int descriptor);
void clear_terminal_cache();

// Stream character routines, replaced while an enciphered file is read.
using StreamGetc = int (*)(FILE*);
using StreamUngetc = int (*)(int, FILE*);
void set_stream_char_routines(StreamGetc get, StreamUngetc unget);
StreamGetc stream_getc_routine();
StreamUngetc stream_ungetc_routine();
// The stream `load` is reading: Ctrl-Z there ends the input.
void set_loading_stream(FILE* stream);
FILE* loading_stream();
// The current line of the stream `load` is reading (counted from 1).
long loading_line();
void set_loading_line(long line);

// Memory files.
MemFile* mfile_new();
void mfile_free(MemFile* m);
void mfile_putc(MemFile* m, int c);
void mfile_write(MemFile* m, const char* bytes, long length);
int mfile_getc(MemFile* m);
void mfile_ungetc(MemFile* m, int c);
void mfile_reset(MemFile* m);
void mfile_rewind(MemFile* m);
char* mfile_to_string(const MemFile* m);
long mfile_length(const MemFile* m);
long mfile_unread(const MemFile* m);
bool mfile_is_exhausted(const MemFile* m);
int mfile_chunk_count(const MemFile* m);

// Console output, routed to the application (stdout by default).
struct ConsoleOutput {
  void (*put_string)(const char* text);
  void (*put_char)(int c);
  void (*put_block)(const char* bytes, long length);
  void (*flush)();
  void (*put_error)(const char* bytes, long length);  // the error port
};
ConsoleOutput& console_output();
