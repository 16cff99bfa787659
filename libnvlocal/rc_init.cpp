/*
 * Works out NVDIR and NVCONFIG from the arguments, the environment and the running program's
 * location, installs both as entries and has the listed files read. initrc drives the steps in a
 * fixed order: tracing first, so that the later steps can be traced, then NVDIR, from which the
 * default file list is built, then the list, the files and last the NVTRACE setting they may hold.
 * Options that are found leave argc and argv, so the caller sees only the remaining arguments.
 * Without a usable NVDIR or a file list the program ends.
 */
#include "libnvlocal/rc_init.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_file.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_options.h"
#include "libnvlocal/rc_report.h"
#include "libnvlocal/rc_trace.h"
#include "libnvlocal/user_data.h"

namespace {

// A value with the place it came from. In find_nvdir the source is a string literal, so the
// pointer needs no owner.
struct Found {
  std::string value;
  const char* source = nullptr;
};

[[noreturn]] void not_set(const char* name, const char* option, const std::string& advice) {
  report_error_fmt(1,
                   "Error: %s is not set.\nThis can be set with the environment variable %s\n"
                   "or via the -%s command line option.\n%s",
                   name, name, option, advice.c_str());
  std::exit(1);
}

void trace_setting(const char* name, const char* source, const std::string& value) {
  if (!rc_tracing()) return;
  rc_trace_event({rc_format("NVCONFIG: Setting variable %s", name),
                  rc_format("obtained from %s", source ? source : "an unknown location"),
                  rc_format("to \"%s\";", value.c_str())});
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The loop runs one step past the last argument so that the closing null moves too. With argc 5,
// at 1 and count 2, argv[3] to argv[5] move to argv[1] to argv[3] and argc becomes 3.
void remove_arguments(int& argc, char** argv, int at, int count) {
  for (int i = at; i + count <= argc; ++i) argv[i] = argv[i + count];
  argc -= count;
}

std::string running_program_path() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink writes no terminating null, so the string is built from the returned length. A
  // failure gives an empty path, and find_nvdir goes on to argv[0].
  ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
  return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string();
}

Found find_nvdir(int& argc, char** argv) {
  // An option with an empty value is taken out of the vector but otherwise treated as not given.
  if (std::optional<std::string> option = take_rc_option(argc, argv, "-nvdir", nullptr);
      option && !option->empty())
    return {*option, "-nvdir command-line option"};
  // The running program's own file first: a program started through a
  // symbolic link has the link's folder in its first argument.
  std::string dir = install_dir_from_path(running_program_path());
  if (!dir.empty()) return {dir, "application directory"};
  if (argc > 0 && argv[0]) {
    dir = install_dir_from_path(argv[0]);
    if (!dir.empty()) return {dir, "application path name"};
  }
  const char* environment = std::getenv("NVDIR");
  if (environment && *environment) return {environment, "environment variable $NVDIR"};
  not_set("NVDIR", "nvdir",
          rc_format("This should normally be set to the name of the directory that\n"
                    "the %s distribution was installed in.\n",
                    rc_application_name()));
}

std::string config_base_name() {
  if (const char* program = rc_program_name(); program && *program) return program;
  std::string base = file_name_part(rc_application_name());
  // Cut at the first dot, so "tool.v2.exe" gives "tool"; a name that starts with a dot leaves
  // nothing and gets the fixed fallback.
  base = base.substr(0, base.find('.'));
  return base.empty() ? "qvapp4" : base;
}

std::string default_config_list(const std::string& nvdir) {
  std::string base = config_base_name();
  std::string system_file = join_path_string(nvdir, base + ".INI");
  std::string folder = user_config_folder();
  if (folder.empty()) return system_file;
  // The user's file must stand first, because read_config_files reads the front element last and
  // records it as the user configuration file. Without a user folder the system file takes that
  // role.
  return join_path_string(folder, base + ".ini") + path_list_separator + system_file;
}

void set_config_list(std::string& list, const std::string& text, const char* source) {
  // NVDIR and the list formed so far are already installed, so the text may refer to ${NVDIR} or
  // ${NVCONFIG}. A text that cannot be expanded gives the default "", and find_config_list ends
  // the program if the list is still empty at its end.
  std::optional<std::string> expanded = rc_expand_value_string("NVCONFIG", text, "", nullptr, 0);
  list = expanded ? *expanded : std::string();
  trace_setting("NVCONFIG", source, list);
  install("NVCONFIG", list.c_str(), kRcSetting, source, kRcLevelInit, nullptr, 0);
}

std::string find_config_list(int& argc, char** argv, const std::string& nvdir) {
  std::string list = default_config_list(nvdir);
  const char* source = "installation-derived default";
  trace_setting("NVCONFIG", source, list);
  install("NVCONFIG", list.c_str(), kRcSetting, source, kRcLevelInit, nullptr, 0);
  const char* environment = std::getenv("NVCONFIG");
  if (environment && *environment)
    set_config_list(list, environment, "environment variable $NVCONFIG");
  // No environment name is passed, since the variable was applied above; the option comes second
  // and so replaces it.
  std::optional<std::string> option = take_rc_option(argc, argv, "-nvconfig", nullptr);
  if (option && !option->empty()) set_config_list(list, *option, "-nvconfig command-line option");
  if (list.empty())
    not_set("NVCONFIG", "nvconfig",
            "This should be set to a file containing the configuration variables\n"
            "for this application.\n");
  return list;
}

void trace_from_outside(int& argc, char** argv) {
  std::optional<std::string> text = take_rc_option(argc, argv, "-nvtrace", "NVTRACE");
  if (!text) return;
  int level = rc_trace_level_of(*text);
  // An unknown text gives -1, which leaves the tracing level as it was and only warns.
  if (level >= 0) {
    set_rc_trace(level);
    return;
  }
  report_error_fmt(0, "Warning: unknown value \"%s\" for environment variable NVTRACE\n",
                   text->empty() ? "[empty string]" : text->c_str());
}

void trace_from_files(int outside_level) {
  std::optional<std::string> text;
  {
    // Keeps this lookup out of the trace; the block ends the quiet period before the level is
    // judged.
    RcTraceQuiet quiet;
    text = getrc_string("NVTRACE", nullptr, 0);
  }
  if (!text) return;
  switch (rc_trace_level_of(*text)) {
    case 0:
      return;
    case 1:
      // A level chosen outside the files stands; the files only fill in a missing one.
      if (!rc_trace_level_set_explicitly() && !rc_tracing()) set_rc_trace(1);
      return;
    case 2:
      // getrc_string falls back to the environment, so a full level set there can come back here
      // without any file naming it. It is already in force and needs no warning.
      if (outside_level == 2) return;
      report_error_fmt(0, "Warning: NVTRACE nvconfig variable can't give full (\"%s\") tracing;",
                       text->c_str());
      report_error_fmt(0, "use -nvtrace or the environment variable $NVTRACE instead.");
      return;
    default:
      report_error_fmt(0, "Warning: unknown value \"%s\" for NVCONFIG variable NVTRACE\n",
                       text->c_str());
      return;
  }
}

}  // namespace

std::string user_config_folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative folder is passed over, as it would depend on the current directory.
  if (xdg && xdg[0] == '/') return xdg;
  std::string home = user_home_folder();
  return home.empty() ? std::string() : join_path_string(home, ".config");
}

int rc_trace_level_of(std::string_view text) {
  // The whole text is compared, so "ON" is accepted but "on " with a trailing blank is unknown.
  std::string lower = lower_ascii(text);
  if (lower == "on" || lower == "1" || lower == "yes") return 1;
  if (lower == "off" || lower == "0" || lower == "no") return 0;
  if (lower == "2" || lower == "all" || lower == "full") return 2;
  return -1;
}

// Only the first match is taken, letter case ignored, and the search stops at "--". From "prog
// -nvdir /opt x" it returns "/opt" and leaves "prog x" with argc 2.
std::optional<std::string> take_rc_option(int& argc, char** argv, const char* option,
                                          const char* environment_name) {
  for (int i = 1; i < argc && argv[i]; ++i) {
    if (std::string_view(argv[i]) == "--") break;
    if (strcasecmp(argv[i], option) != 0) continue;
    if (i + 1 >= argc || !argv[i + 1]) {
      report_error_fmt(0, "%s option must be followed by a value", option);
      remove_arguments(argc, argv, i, 1);
      // The environment is not consulted here: an option without its value counts as absent
      // altogether.
      return std::nullopt;
    }
    // Copied before the shift, after which argv[i + 1] is a different argument.
    std::string value = argv[i + 1];
    remove_arguments(argc, argv, i, 2);
    return value;
  }
  const char* environment = environment_name ? std::getenv(environment_name) : nullptr;
  return environment ? std::optional<std::string>(environment) : std::nullopt;
}

std::string install_dir_from_path(std::string_view path_text) {
  std::string path = to_slashes(path_text);
  if (path.empty() || path[0] != '/') return {};
  std::string dir = path.substr(0, path.rfind('/'));
  size_t last = dir.rfind('/');
  // "/opt/tool/bin/app" gives "/opt/tool". For "/bin/app" and "/app" nothing is left, and the
  // return below turns that into "/".
  if (last != std::string::npos && lower_ascii(dir.substr(last + 1)) == "bin") dir.resize(last);
  return dir.empty() ? "/" : dir;
}

void check_nvdir(const std::string& nvdir) {
  if (!is_dir_separator(nvdir.empty() ? '\0' : nvdir[0]))
    report_error_fmt(0, "warning: NVDIR \"%s\" should be an absolute path", nvdir.c_str());
  struct stat status;
  if (stat(nvdir.c_str(), &status) != 0) {
    report_error_fmt(1, "can't stat NVDIR \"%s\"", nvdir.c_str());
    std::exit(1);
  }
  if (!S_ISDIR(status.st_mode)) {
    report_error_fmt(1, "NVDIR \"%s\" exists but is not a directory!", nvdir.c_str());
    std::exit(1);
  }
}

int initrc(int& argc, char** argv) {
  RcState& state = rc_state();
  if (state.initialised) {
    report_error_fmt(0, "Internal error: initrc called after already inited");
    return -1;
  }
  // Set before the work is done, because expanding NVCONFIG and reading the files look up
  // settings, and getrc_string refuses to run before initialisation.
  state.initialised = true;
  state.init_under_way = true;
  if (state.application_name.empty() && argc > 0 && argv[0]) state.application_name = argv[0];
  trace_from_outside(argc, argv);
  // Noted before the files are read, so that trace_from_files can tell an outside choice from a
  // setting in a file; -1 means none was made.
  int outside_level = rc_trace_level_set_explicitly() ? rc_trace_level() : -1;
  Found nvdir = find_nvdir(argc, argv);
  nvdir.value = to_slashes(nvdir.value);
  trace_setting("NVDIR", nvdir.source, nvdir.value);
  check_nvdir(nvdir.value);
  state.nvdir = nvdir.value;
  // Literal, so that a "$" in a folder name is kept as it is instead of being read as the start of
  // a reference.
  install("NVDIR", nvdir.value.c_str(), kRcSetting | kRcLiteral, nvdir.source, kRcLevelInit,
          nullptr, 0);
  std::string list = find_config_list(argc, argv, nvdir.value);
  state.init_under_way = false;
  read_config_files(list.c_str());
  trace_from_files(outside_level);
  return 0;
}

int init_configuration(const char* program_name, int& argc, char** argv) {
  // Must come before initrc, which forms the names of the default files from it.
  if (program_name && *program_name) rc_state().program_name = program_name;
  return initrc(argc, argv);
}

void reset_configuration() {
  clear_rc_state();
  reset_rc_trace();
  reset_rc_options();
}
