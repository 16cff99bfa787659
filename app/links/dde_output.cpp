/*
 * Gathers console bytes in one static buffer and posts them in blocks. The taps copy output here
 * first and then pass it to the console's earlier functions; all writers end in store_byte, which
 * decides when to flush.
 */
#include "app/links/dde_output.h"

#include <cstring>

#include "app/links/dde_server.h"
#include "libpsi/scio.h"
#include "libpsi/srepl.h"

namespace {

constexpr std::size_t kOutputBufferSize = 1024;

char buffer[kOutputBufferSize];
std::size_t fill = 0;
bool to_dde = false;
bool routed = false;
ConsoleOutput earlier;

void store_byte(char c) {
  // The inner call stops at one level, since '\r' is no line feed. With 1023 bytes buffered, the
  // '\r' fills the buffer and goes out with it, and the '\n' follows as a block of its own.
  if (c == '\n') store_byte('\r');
  if (fill == kOutputBufferSize) dde_output_flush();
  buffer[fill++] = c;
  if (c == '\n') dde_output_flush();
}

void tap_string(const char* text) {
  script_output_string(text);
  if (earlier.put_string) earlier.put_string(text);
}

void tap_char(int c) {
  script_output_char(c);
  if (earlier.put_char) earlier.put_char(c);
}

void tap_block(const char* bytes, long length) {
  script_output_block(bytes, length);
  if (earlier.put_block) earlier.put_block(bytes, length);
}

void tap_flush() {
  dde_output_flush();
  if (earlier.flush) earlier.flush();
}

}  // namespace

void script_output_char(int c) { store_byte(static_cast<char>(c)); }

void script_output_string(const char* text) {
  for (; text && *text; ++text) store_byte(*text);
}

void script_output_block(const char* bytes, long length) {
  for (long i = 0; i < length; ++i) store_byte(bytes[i]);
}

void dde_output_flush() {
  // The answer of the post becomes the new capture state. The buffer is emptied in either case, so
  // text is dropped, not piled up, while capture is off.
  if (to_dde && fill > 0) to_dde = dde_post_output(buffer, fill);
  fill = 0;
}

void dde_run_pio_text(const char* text) {
  // Set before the evaluation, so the first text's own output is posted too.
  to_dde = true;
  srepl(text, true);
}

bool dde_output_active() { return to_dde; }

void route_console_output_to_dde() {
  if (routed) return;
  ConsoleOutput& console = console_output();
  // Copied before the taps go in. Without the routed check a second call would save the taps as
  // the earlier functions, and each would then call itself without end.
  earlier = console;
  console.put_string = tap_string;
  console.put_char = tap_char;
  console.put_block = tap_block;
  console.flush = tap_flush;
  routed = true;
}

void restore_console_output() {
  if (!routed) return;
  ConsoleOutput& console = console_output();
  console.put_string = earlier.put_string;
  console.put_char = earlier.put_char;
  console.put_block = earlier.put_block;
  console.flush = earlier.flush;
  routed = false;
}

void reset_dde_output() {
  fill = 0;
  to_dde = false;
}
