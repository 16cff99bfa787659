/*
 * Puts one port interface over three kinds of channel: stdio streams, the console and chunked
 * memory files. A port is a cell whose d field holds the FILE, the MemFile or kConsoleChannel, and
 * null there means closed. Operations therefore rule out the closed, memory and console cases
 * before they use the channel as a stream. Output meets in port_write_block; input runs through
 * port_getc and port_ungetc, which also keep the line count of the stream being loaded. The chunk
 * cache, the terminal cache and the loading state are shared by all ports.
 */
#include "libpsi/scio.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/glob.h"

namespace {

constexpr int kChunkData = 120;
// At most this many freed chunks are kept for reuse; give_chunks returns the rest to the heap.
constexpr int kChunkCache = 9;

struct Chunk {
  Chunk* next;
  char data[kChunkData];
};

Chunk* chunk_cache = nullptr;
int chunk_cache_size = 0;

// Stream input goes through this pair, so a replacement get and unget must work on the same
// buffer.
StreamGetc current_getc = std::fgetc;
StreamUngetc current_ungetc = std::ungetc;
// Only this stream has its lines counted and treats byte 26 as end of input.
FILE* load_stream = nullptr;
long load_line = 1;

signed char terminal_cache[20];  // 0 unknown, 1 terminal, -1 not

// The result is used unchecked by the callers, which relies on psi_fatal not returning. A cached
// chunk still carries its cache link, so next is cleared before it is handed out.
Chunk* take_chunk() {
  if (chunk_cache) {
    Chunk* c = chunk_cache;
    chunk_cache = c->next;
    --chunk_cache_size;
    c->next = nullptr;
    return c;
  }
  auto* c = static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
  if (!c) psi_fatal("memory file: %s", "out of memory");
  c->next = nullptr;
  return c;
}

void give_chunks(Chunk* c) {
  while (c) {
    // Fetched first, because the chunk's own link is overwritten or freed below.
    Chunk* next = c->next;
    if (chunk_cache_size < kChunkCache) {
      c->next = chunk_cache;
      chunk_cache = c;
      ++chunk_cache_size;
    } else {
      std::free(c);
    }
    c = next;
  }
}

void stdout_string(const char* text) { std::fputs(text, stdout); }
void stdout_char(int c) { std::fputc(c, stdout); }
void stdout_block(const char* bytes, long length) {
  std::fwrite(bytes, 1, static_cast<size_t>(length), stdout);
}
void stdout_flush() {
  std::fflush(stdout);
  std::fflush(stderr);
}
void stderr_block(const char* bytes, long length) {
  std::fwrite(bytes, 1, static_cast<size_t>(length), stderr);
}

// Memory ports keep a pointer in the same field, so callers test port_mfile first.
bool is_console(const Cell* port) { return port->d.i == kConsoleChannel; }

void console_write(Cell* port, const char* bytes, long length) {
  // The error port is told apart by cell identity; both ports may share the console channel.
  if (port == user_error_port)
    console_output().put_error(bytes, length);
  else
    console_output().put_block(bytes, length);
}

}  // namespace

// A byte queue in linked chunks. One cursor serves writing and reading, and each write moves end
// to the cursor, so content is written first, then rewound, then read. All chunks before the one
// holding end are full.
struct MemFile {
  long length;
  Chunk* first;
  char* end;
  Chunk* current;
  char* cursor;
  // The one pushed-back character, or -1 for none.
  int pushback;
  long position;  // bytes read since the start
};

// Hands out a reference to the single table, so changing its members redirects console output for
// the whole program.
ConsoleOutput& console_output() {
  static ConsoleOutput out{stdout_string, stdout_char, stdout_block, stdout_flush, stderr_block};
  return out;
}

// ---- memory files ----

MemFile* mfile_new() {
  auto* m = static_cast<MemFile*>(std::malloc(sizeof(MemFile)));
  if (!m) return nullptr;
  m->first = take_chunk();
  m->current = m->first;
  m->cursor = m->first->data;
  m->end = m->cursor;
  m->length = 0;
  m->pushback = -1;
  m->position = 0;
  return m;
}

void mfile_free(MemFile* m) {
  if (!m) return;
  // Takes back what mfile_putc charged byte by byte, keeping the string space total in balance.
  adjust_string_space(-m->length);
  give_chunks(m->first);
  std::free(m);
}

void mfile_putc(MemFile* m, int c) {
  if (!m->cursor) return;
  // A new chunk is taken only when a byte needs it: 120 bytes fill the first chunk and leave the
  // cursor just past its data, and byte 121 brings in the second.
  if (m->cursor == m->current->data + kChunkData) {
    Chunk* next = m->current->next ? m->current->next : take_chunk();
    m->current->next = next;
    m->current = next;
    m->cursor = next->data;
  }
  *m->cursor++ = static_cast<char>(c);
  m->end = m->cursor;
  ++m->length;
  adjust_string_space(1);
}

void mfile_write(MemFile* m, const char* bytes, long length) {
  for (long i = 0; i < length; ++i) mfile_putc(m, static_cast<unsigned char>(bytes[i]));
}

int mfile_getc(MemFile* m) {
  if (m->pushback >= 0) {
    int c = m->pushback;
    m->pushback = -1;
    return c;
  }
  if (m->cursor == m->end) return -1;
  int c = static_cast<unsigned char>(*m->cursor++);
  ++m->position;
  // Moves on only if more data follows. When the data ends exactly at a chunk's edge, the cursor
  // stays equal to end, and the next call answers -1.
  if (m->cursor == m->current->data + kChunkData && m->cursor != m->end) {
    m->current = m->current->next;
    m->cursor = m->current ? m->current->data : m->end;
  }
  return c;
}

// There is a single slot: a second call before a read replaces the first character. position is
// left as it is, and mfile_unread makes up for that.
void mfile_ungetc(MemFile* m, int c) { m->pushback = c; }

void mfile_rewind(MemFile* m) {
  m->current = m->first;
  m->cursor = m->first->data;
  m->pushback = -1;
  m->position = 0;
}

void mfile_reset(MemFile* m) {
  if (!m) psi_fatal("internal error: %s", "reset on NULL memory file");
  // The first chunk stays, so the file can be written again at once; its link is cleared next
  // because the chunks behind it now belong to the cache or the heap.
  give_chunks(m->first->next);
  m->first->next = nullptr;
  adjust_string_space(-m->length);
  m->length = 0;
  m->position = 0;
  m->pushback = -1;
  m->current = m->first;
  m->cursor = m->first->data;
  m->end = m->cursor;
}

// Answers a new zero-terminated copy that the caller owns. For 250 bytes the loop copies 120, 120
// and 10.
char* mfile_to_string(const MemFile* m) {
  char* text = static_cast<char*>(checked_alloc(static_cast<size_t>(m->length) + 1, "mfile"));
  long left = m->length;
  char* out = text;
  for (Chunk* c = m->first; c && left > 0; c = c->next) {
    long n = left < kChunkData ? left : kChunkData;
    std::memcpy(out, c->data, static_cast<size_t>(n));
    out += n;
    left -= n;
  }
  *out = 0;
  return text;
}

long mfile_length(const MemFile* m) { return m->length; }

long mfile_unread(const MemFile* m) {
  // With 5 bytes written, 2 read and 1 pushed back, this gives 5 - 2 + 1 = 4.
  return m->length - m->position + (m->pushback >= 0 ? 1 : 0);
}

bool mfile_is_exhausted(const MemFile* m) { return m->pushback < 0 && m->cursor == m->end; }

int mfile_chunk_count(const MemFile* m) {
  int n = 0;
  for (const Chunk* c = m->first; c; c = c->next) ++n;
  return n;
}

// ---- ports ----

bool is_port(const Cell* c) {
  switch (c->type) {
    case static_cast<uint8_t>(CellType::InputPort):
    case static_cast<uint8_t>(CellType::OutputPort):
    case static_cast<uint8_t>(CellType::InputString):
    case static_cast<uint8_t>(CellType::OutputString):
    case static_cast<uint8_t>(CellType::IoPort):
      return true;
    default:
      return false;
  }
}

bool is_output_port(const Cell* c) {
  return is(c, CellType::OutputPort) || is(c, CellType::OutputString) || is(c, CellType::IoPort);
}

bool is_input_port(const Cell* c) {
  return is(c, CellType::InputPort) || is(c, CellType::InputString) || is(c, CellType::IoPort);
}

// The console counts as open, which requires kConsoleChannel to be nonzero.
bool port_is_closed(const Cell* port) { return port->d.v == nullptr; }

FILE* port_stream(const Cell* port) {
  if (is(port, CellType::InputString) || is(port, CellType::OutputString)) return nullptr;
  if (port->d.i == kConsoleChannel) return nullptr;
  return static_cast<FILE*>(port->d.v);
}

MemFile* port_mfile(const Cell* port) {
  if (!is(port, CellType::InputString) && !is(port, CellType::OutputString)) return nullptr;
  return static_cast<MemFile*>(port->d.v);
}

// With reuse, the type, name and channel of an existing cell are overwritten, so a channel still
// open there has to be closed beforehand. The name is stored as a copy.
Cell* port_make(const char* name, void* channel, CellType type, Cell* reuse) {
  Cell* c = reuse ? reuse : newcell(type);
  c->type = static_cast<uint8_t>(type);
  c->a.s = name ? psi_strdup(name) : nullptr;
  c->d.v = channel;
  return c;
}

Cell* port_open(Cell* name, const char* mode, Cell* reuse) {
  if (!is_string_like(name)) return Pnil;
  const char* file = string_bytes(name);
  if (std::strcmp(mode, "usr") == 0)
    return port_make(file, reinterpret_cast<void*>(kConsoleChannel), CellType::IoPort, reuse);
  CellType type;
  const char* stdio_mode = mode;
  switch (mode[0]) {
    case 'r':
      type = CellType::InputPort;
      if (!mode[1]) stdio_mode = "r";
      break;
    case 'w':
      type = CellType::OutputPort;
      if (!mode[1]) stdio_mode = "w";
      break;
    case 'a':
      type = CellType::OutputPort;
      if (!mode[1]) stdio_mode = "a";
      break;
    default:
      return Pnil;
  }
  // Testing mode[1] first keeps mode[2] from being read past the end of a one-letter mode. Both
  // "r+" and "rt+" make an IoPort.
  if (mode[1] && (mode[1] == '+' || mode[2] == '+')) type = CellType::IoPort;
  // stdio on Linux has no text mode: a "t" is dropped.
  char clean[8] = {};
  int n = 0;
  for (const char* p = stdio_mode; *p && n < 7; ++p)
    if (*p != 't') clean[n++] = *p;
  // The new stream may get a descriptor number that earlier belonged to another file, so
  // remembered answers are dropped here and in port_close.
  clear_terminal_cache();
  FILE* stream = std::fopen(file, clean);
  if (!stream) return Pnil;
  return port_make(file, stream, type, reuse);
}

Cell* mopen(const char* text, long length, CellType type) {
  if (type == CellType::InputString && !text)
    psi_fatal("internal error: %s", "mopen input str missing");
  // The cell first: its bytes count as string space only once they are
  // reachable from it.
  Cell* port = port_make(nullptr, nullptr, type);
  MemFile* m = mfile_new();
  if (!m) return Pnil;
  port->d.v = m;
  if (type == CellType::InputString) {
    mfile_write(m, text, length);
    // Writing left the cursor at the end; without this the port would read as empty.
    mfile_rewind(m);
  }
  return port;
}

// Answers 0 if already closed, 1 on success and -1 if fclose fails. The console is only flushed
// and stays open.
int port_close(Cell* port) {
  if (port_is_closed(port)) return 0;
  if (is_output_port(port)) port_flush(port);
  if (MemFile* m = port_mfile(port)) {
    mfile_free(m);
    port->d.v = nullptr;
    return 1;
  }
  if (is_console(port)) return 1;
  clear_terminal_cache();
  FILE* stream = port_stream(port);
  // The port is marked closed before fclose, since the stream must not be used afterwards even if
  // fclose fails.
  port->d.v = nullptr;
  return std::fclose(stream) == 0 ? 1 : -1;
}

void port_puts(const char* text, Cell* port) {
  if (!text) text = "(null)";
  port_write_block(text, static_cast<long>(std::strlen(text)), port);
}

void port_putc(int c, Cell* port) {
  char ch = static_cast<char>(c);
  port_write_block(&ch, 1, port);
}

void port_write_block(const char* bytes, long length, Cell* port) {
  if (port_is_closed(port)) return;
  if (MemFile* m = port_mfile(port)) {
    mfile_write(m, bytes, length);
    return;
  }
  if (is_console(port)) {
    console_write(port, bytes, length);
    return;
  }
  std::fwrite(bytes, 1, static_cast<size_t>(length), port_stream(port));
}

void port_write_string(Cell* string_cell, Cell* port) {
  port_write_block(string_bytes(string_cell), static_cast<long>(string_length(string_cell)), port);
}

void port_flush(Cell* port) {
  if (port_is_closed(port) || port_mfile(port)) return;
  if (is_console(port)) {
    console_output().flush();
    return;
  }
  std::fflush(port_stream(port));
}

void port_flush_if_interactive(Cell* port) {
  // Error output is flushed at once wherever it goes. Other ports are flushed only when their
  // stream is a terminal, so files and pipes stay buffered.
  if (port == user_error_port) {
    port_flush(port);
    return;
  }
  FILE* stream = port_stream(port);
  if (stream && port_is_terminal(fileno(stream))) port_flush(port);
}

int port_getc(Cell* port) {
  if (port_is_closed(port)) return -1;
  if (MemFile* m = port_mfile(port)) return mfile_getc(m);
  if (is_console(port)) return -1;
  FILE* stream = port_stream(port);
  int c = current_getc(stream);
  if (stream != load_stream) return c;
  if (c == 26) return -1;
  if (c == '\n') ++load_line;
  return c;
}

void port_ungetc(int c, Cell* port) {
  if (c < 0 || port_is_closed(port)) return;
  if (MemFile* m = port_mfile(port)) {
    mfile_ungetc(m, c);
    return;
  }
  if (is_console(port)) return;
  FILE* stream = port_stream(port);
  // Undoes the count made by port_getc. A newline that ends a token is read, pushed back and read
  // again, and would otherwise count as two lines.
  if (stream == load_stream && c == '\n') --load_line;
  current_ungetc(c, stream);
}

bool port_is_terminal(int descriptor) {
  // Descriptors outside the table are asked for each time.
  if (descriptor < 0 || descriptor >= 20) return isatty(descriptor) != 0;
  if (terminal_cache[descriptor] == 0) terminal_cache[descriptor] = isatty(descriptor) ? 1 : -1;
  return terminal_cache[descriptor] > 0;
}

void clear_terminal_cache() { std::memset(terminal_cache, 0, sizeof terminal_cache); }

void set_stream_char_routines(StreamGetc get, StreamUngetc unget) {
  current_getc = get;
  current_ungetc = unget;
}
StreamGetc stream_getc_routine() { return current_getc; }
StreamUngetc stream_ungetc_routine() { return current_ungetc; }
// Leaves load_line unchanged. There is one stream and one counter, so a load nested in another has
// to save both and put them back.
void set_loading_stream(FILE* stream) { load_stream = stream; }
long loading_line() { return load_line; }
void set_loading_line(long line) { load_line = line; }
FILE* loading_stream() { return load_stream; }
