// buildstyles -r RULES -o OUT.stl [STYLES.asf]
//   makes new display options for the rules (the pseudo entries and a
//   block entry for every element), applies the text styles file when one
//   is given (through the script procedure load-styles, with psilib.scm
//   from the installation folder) and saves them as OUT.stl;
// buildstyles -r RULES --text IN.stl
//   prints the display options file IN.stl as a text styles file on the
//   standard output (CR LF line ends, as the text file has on disk);
// buildstyles --formats OPTIONS.stl PAGE.html
//   prints every element of the page with its resolved format
//   (format_listing_tool.h).
// The rules are loaded through the rules registry.  Fonts and colours are
// the tool's own fixed set, so the output does not depend on the machine.
// Exit status 0 on success; 1 with the failure's report on the error
// output for any failure; 2 for a bad command line.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_registry.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/style_fonts.h"
#include "styles/styles_script.h"
#include "styles/styles_text_file.h"
#include "tools/buildstyles/format_listing_tool.h"

namespace {

int usage() {
  std::fputs(
      "usage: buildstyles -r RULES -o OUT.stl [STYLES.asf]\n"
      "       buildstyles -r RULES --text IN.stl\n"
      "       buildstyles --formats OPTIONS.stl PAGE.html\n",
      stderr);
  return 2;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The configuration without any user file: the installation folder is
// the rules' folder, where the rules are looked up too.
bool configure(const std::string& rules_path) {
  std::string folder = folder_of(rules_path);
  std::vector<std::string> args = {"buildstyles", "-nvdir", folder, "-nvconfig", "/dev/null"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  if (init_configuration("qvapp4", argc, argv.data()) != 0) return false;
  setrc("rules_path", folder.c_str());
  return true;
}

void make_options(CompiledRules& rules, const char* out, const char* styles) {
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules);
  if (styles) {
    start_styles_interpreter(nullptr);
    // The script error or the alert is the report; nothing is written.
    if (!load_styles_file(options, styles)) raise_failure(&cancel_failure());
  }
  options.setFileName(out);
  options.saveBinaryFile();
}

void print_options(CompiledRules& rules, const char* in) {
  DisplayOptions options(&rules.elementRules());
  if (!options.readBinaryFile(in, true)) return;
  int fd = ::dup(STDOUT_FILENO);
  std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (!out) {
    if (fd >= 0) ::close(fd);
    raise_failure(new FileError(FileError::OpenWrite, "standard output", FileError::NoFileFound));
    return;
  }
  FileStream stream(out, "standard output", ObjectStream::WriteText);
  write_styles_text(options, stream, rules);
  stream.flush();
}

}  // namespace

int main(int argc, char** argv) {
  const char* rules_file = nullptr;
  const char* out = nullptr;
  const char* text = nullptr;
  const char* styles = nullptr;
  if (argc == 4 && std::strcmp(argv[1], "--formats") == 0) return print_format_listing(argv[2], argv[3]);
  for (int i = 1; i < argc; ++i) {
    if (i + 1 == argc && argv[i][0] != '-') {
      styles = argv[i];
      break;
    }
    if (i + 1 >= argc) return usage();
    if (std::strcmp(argv[i], "-r") == 0)
      rules_file = argv[++i];
    else if (std::strcmp(argv[i], "-o") == 0)
      out = argv[++i];
    else if (std::strcmp(argv[i], "--text") == 0)
      text = argv[++i];
    else
      return usage();
  }
  if (!rules_file || (out == nullptr) == (text == nullptr) || (styles && !out)) return usage();
  if (!configure(rules_file)) {
    std::fputs("buildstyles: the configuration cannot start\n", stderr);
    return 1;
  }
  FixedStyleFonts fonts;
  set_style_fonts(&fonts);
  ColorMap colors;
  bool done = catch_frame(
      [&] {
        CompiledRules* rules = rules_registry().rulesFromFile(rules_file, true);
        raise_if_null(rules);
        if (out)
          make_options(*rules, out, styles);
        else
          print_options(*rules, text);
        rules_registry().release(rules);
      },
      [] {
        current_failure()->report(false);
        set_pending_failure(nullptr);
      });
  set_style_fonts(nullptr);
  return done ? 0 : 1;
}
