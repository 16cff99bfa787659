/* The infuse library the decoration tests load: its procedure rewrites
   the page file in place, putting "infused" where "plain" stood. */
#include <stdio.h>
#include <string.h>

int qv_test_infuse(void* main_window, const char* path) {
  (void)main_window;
  char text[65536];
  FILE* in = fopen(path, "rb");
  if (!in) return 0;
  size_t n = fread(text, 1, sizeof text - 1, in);
  fclose(in);
  text[n] = 0;
  char* at = strstr(text, "plain");
  if (!at) return 0;
  FILE* out = fopen(path, "wb");
  if (!out) return 0;
  fwrite(text, 1, (size_t)(at - text), out);
  fputs("infused", out);
  fputs(at + 5, out);
  fclose(out);
  return 1;
}
