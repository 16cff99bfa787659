// layout [-c CONFIG] [--width N] [--height N] FILE
//   lays the page out at a window N pixels wide (600 by default) and
//   prints the boxes and lines of its first N pixels (800 by default): an
//   HTML page with the product's rules, any other SGML document with the
//   rules its identifiers map to; CONFIG is read as an extra configuration
//   file (where the identifier map, rules and display options are);
// layout --source FILE
//   prints the lines of any file as the source layout colours them.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another,
// with the program's pinned fonts, so the output does not depend on the
// machine.  Exit status 0 on success, 1 when the page cannot be laid out,
// 2 for a bad command line or an unreadable file (one line on the error
// output, nothing on the standard output).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/app_start.h"
#include "tools/layout/layout_dump.h"

namespace {

int usage() {
  std::fputs("usage: layout [-c CONFIG] [--width N] [--height N] FILE | layout --source FILE\n", stderr);
  return 2;
}

// A whole positive number of pixels, at most 30000; else -1.
int32_t pixels(const char* text) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n <= 0 || n > 30000) return -1;
  return static_cast<int32_t>(n);
}

bool readable(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t width = 600;
  int32_t height = 800;
  bool source = false;
  const char* file = nullptr;
  const char* config = nullptr;
  for (int i = 1; i < argc; ++i) {
    const bool sized = std::strcmp(argv[i], "--width") == 0 || std::strcmp(argv[i], "--height") == 0;
    if (sized) {
      if (i + 1 >= argc) return usage();
      int32_t n = pixels(argv[i + 1]);
      if (n < 0) {
        std::fprintf(stderr, "layout: %s wants a number of pixels, not \"%s\"\n", argv[i], argv[i + 1]);
        return 2;
      }
      (argv[i][2] == 'w' ? width : height) = n;
      ++i;
    } else if (std::strcmp(argv[i], "-c") == 0) {
      if (i + 1 >= argc) return usage();
      config = argv[++i];
    } else if (std::strcmp(argv[i], "--source") == 0) {
      source = true;
    } else if (argv[i][0] == '-' || file) {
      return usage();
    } else {
      file = argv[i];
    }
  }
  if (!file) return usage();
  for (const char* path : {file, config}) {
    if (path && !readable(path)) {
      std::fprintf(stderr, "layout: cannot read \"%s\"\n", path);
      return 2;
    }
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  win::start(argc, argv);
  int status = source ? print_source_layout(file) : print_page_layout(file, config, width, height);
  win::stop();
  return status;
}
