/*
 * Turns the program's arguments into start-up choices, a list of files and a list of scripts, and
 * later opens the files. The pre-scan reads the words itself and stores nothing, while the full
 * parse goes through the option reader and adds to the program-wide lists. Opening sends each
 * entry as a command request through the dispatcher context, which must be set by then.
 */
#include "app/shell/command_line.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "app/shell/app_state.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/null_context.h"
#include "h/command_numbers.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/rc_options.h"
#include "sgml/sgml_parser.h"

namespace {

char upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void add_file(CommandLineLists& lists, const char* name, int16_t command) {
  if (static_cast<int>(lists.files.size()) >= kMaxCommandLineFiles || !name) return;
  lists.files.push_back({name, command});
}

}  // namespace

CommandLineLists& command_line_lists() {
  static CommandLineLists lists;
  return lists;
}

PreScan prescan_command_line(int argc, const char* const* argv) {
  PreScan scan;
  for (int i = 1; i < argc && argv[i]; ++i) {
    const char* word = argv[i];
    // "-q" passes; "-", "-qr" and "file" do not. Testing the second character first keeps the
    // third read inside the string.
    if (word[0] != '-' || word[1] == '\0' || word[2] != '\0') continue;
    switch (upper_letter(word[1])) {
      case 'Q': scan.batch = true; break;
      case 'R':
        if (i + 1 < argc && argv[i + 1]) scan.settings_name = argv[i + 1];
        break;
      // Words after -v are not looked at.
      case 'V': scan.version = true; return scan;
      default: break;
    }
  }
  return scan;
}

int parse_command_line(int argc, char** argv, const char* option_letters) {
  CommandLineLists& lists = command_line_lists();
  int errors = 0;
  for (int letter; (letter = getrcopt(argc, argv, option_letters)) != -1;) {
    switch (upper_letter(static_cast<char>(letter))) {
      case 'I': add_file(lists, getrcopt_argument(), cmd::kImport); break;
      case 'N': add_file(lists, getrcopt_argument(), cmd::kNew); break;
      case 'S':
        if (static_cast<int>(lists.scripts.size()) < kMaxStartupScripts && getrcopt_argument())
          lists.scripts.emplace_back(getrcopt_argument());
        break;
      // The pre-scan acts on these three; accepting them here keeps them from being counted as
      // errors.
      case 'Q':
      case 'R':
      case 'V': break;
      default: ++errors; break;
    }
  }
  if (batch_mode()) sgml_parser().quietDiagnostics = true;
  for (int i = getrcopt_index(); i < argc && argv[i]; ++i) {
    // Word 0 is the program itself, not a file to open.
    if (i == 0) continue;
    // "--" ends the options and is no file.
    if (i == getrcopt_index() && std::string(argv[i]) == "--") continue;
    // The answer 2 chooses import, any other answer open.
    add_file(lists, argv[i], sniff_markup_file(argv[i]) == 2 ? cmd::kImport : cmd::kOpen);
  }
  return errors;
}

std::string usage_message(const char* program_path, const char* usage_text) {
  std::string text = "Usage: ";
  text += program_path ? program_path : "";
  text += " ";
  text += usage_text ? usage_text : "";
  text += "\n";
  return text;
}

std::string absolute_file_path(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char folder[PATH_MAX];
  // When the current folder cannot be read, the name stays relative.
  if (!getcwd(folder, sizeof folder)) return name;
  std::string path = folder;
  // The root folder already ends in a slash: "/" and "a.sgm" give "/a.sgm", not "//a.sgm".
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

bool open_command_line_file(const CommandLineFile& entry) {
  NullContext* dispatcher = application_dispatcher_context();
  if (!dispatcher) return false;
  std::string path = absolute_file_path(entry.name);
  CommandRequest request(entry.command);
  // The path is a local declared before the request, so its text outlives the dispatch.
  request.setStringArg(path.c_str());
  return dispatch_command(dispatcher, request);
}

int open_command_line_files(const std::vector<CommandLineFile>& files) {
  int opened = 0;
  // Each entry is a copy, so the caller's list keeps its own commands.
  for (CommandLineFile entry : files) {
    if (entry.command == cmd::kOpen) entry.command = cmd::kImport;
    if (!open_command_line_file(entry)) break;
    ++opened;
  }
  return opened;
}
