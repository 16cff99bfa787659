/*
 * Turns the selected element's link into an action: a jump to an anchor, a page opened in a
 * window, a program started on a file, or an address shown in the browser. Both follow functions
 * try the link against the page first, fall back to the default document folder when that gives no
 * usable file, and then choose by the file's extension. Browsers, viewers, editors and choosers
 * are reached through outside_program_services(), whose entries are tested before use, so an empty
 * entry makes its step do nothing. Pages and applets travel as requests through the window's
 * command chain.
 */
#include "commands/html/follow_link.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "commands/core/application_hooks.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/outside_program_services.h"
#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "document/tree/doc_location.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/url.h"
#include "views/html/html_view.h"
#include "views/window/view_window.h"

namespace {

// The lambda takes unsigned char because tolower is undefined for the negative values that bytes
// above 127 have where char is signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Replaces the first "%s" as plain text, not through printf, so a "%" in the value has no effect:
// "editor_%s" with "png" gives "editor_png".
std::string filled(const char* format, const std::string& value) {
  std::string out = format;
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

// A missing setting and an empty one both come back as "", so callers need only test empty().
std::string setting(const std::string& key) { return getrc_string(key.c_str(), nullptr).value_or(""); }

bool is_image_extension(const std::string& extension) {
  auto test = outside_program_services().isImageExtension;
  return test && test(extension);
}

std::optional<std::string> choose_executable(const std::string& title, const std::string& key = std::string()) {
  auto choose = outside_program_services().chooseExecutable;
  return choose ? choose(title, key) : std::nullopt;
}

// False when there is no service as well as when the start fails; only edit_gif looks at the
// answer.
bool start_program(const std::string& program, const std::string& file) {
  auto start = outside_program_services().startProgramOnFile;
  return start && start(program, file);
}

// A link text beginning with "-" is followed nowhere: handed on, a
// browser or viewer would read it as an option.
bool starts_with_dash(const std::string& link) { return !link.empty() && link[0] == '-'; }

void show_in_browser(const std::string& address) {
  if (address.empty() || starts_with_dash(address)) return;
  if (auto show = outside_program_services().showInBrowser) show(address);
}

// The text after the last ".", none without one.
std::optional<std::string> extension_of(const std::string& file) {
  // The whole path is searched, so a dot in a folder name counts: "a.b/readme" gives "b/readme",
  // which is_plain_extension refuses for its slash, and the user is asked for a program.
  size_t dot = file.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  return file.substr(dot + 1);
}

bool names_page(const std::string& extension) {
  return strcasecmp(extension.c_str(), "htm") == 0 || strcasecmp(extension.c_str(), "html") == 0;
}

// The error_code form answers false for a missing path instead of throwing. A folder fails too, as
// it is no regular file.
bool is_writable_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), W_OK) == 0;
}

bool is_readable_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

// The link resolved against the default document folder.
std::optional<std::string> in_document_folder(const std::string& link) {
  const std::string folder = getrc_string("document_path", ".").value_or(".") + "/";
  return make_absolute_url(link.c_str(), folder);
}

// The A whose NAME is the anchor gets the caret at its start and stands at
// the top of the view; without one the view stays and the status line
// says so.
void go_to_anchor(HtmlView& view, const std::string& name) {
  DocNode* anchor = view.findElementWithAttribute("A", "NAME", name.c_str());
  if (!anchor) {
    const char* title = view.title();
    const std::string message =
        "There is no anchor \"" + name + "\" in " + (title && *title ? title : "this document") + ".";
    view.setStatusMessage(message.c_str());
    return;
  }
  DocLocation caret;
  // The caret is set before the reveal, which scrolls to wherever the selection starts.
  caret.setAtStartOfContent(anchor, true);
  view.setSelection(caret);
  view.redisplay();
  if (ViewWindow* pane = view.mainView()) pane->revealSelectionStart();
}

void send_to_chain(HtmlView& view, CommandRequest& request) { send_html_sub_request(view, request); }

// A page: its window when it is open, else imported; answers the page's
// window (none when it could not be opened).
HtmlView* open_page(HtmlView& view, const std::string& path) {
  if (RulesCheckedView* open = app_find_document_by_path(path.c_str())) {
    CommandRequest activate(cmd::kNextFile, static_cast<void*>(open));
    send_to_chain(view, activate);
    // Null when the open window is not an HtmlView; the caller then leaves the anchor alone.
    return dynamic_cast<HtmlView*>(open);
  }
  CommandRequest import(cmd::kImport);
  import.setStringArg(path.c_str());
  // The import request hands back no window, so a second lookup by path tells whether the page was
  // opened.
  send_to_chain(view, import);
  return dynamic_cast<HtmlView*>(app_find_document_by_path(path.c_str()));
}

// Still and animated pictures have their own setting and their own default. Without the
// isMultiImage service a file counts as still.
void edit_gif(const std::string& extension, const std::string& file) {
  auto multi = outside_program_services().isMultiImage;
  const bool animated = multi && multi(file);
  std::string program = setting(animated ? "animated_gif_editor" : "editor_gif");
  if (program.empty()) program = setting(animated ? "default_animated_image_editor" : "default_image_editor");
  if (program.empty()) {
    // This lookup reads "editor_gif" again, so an animated file with neither animated setting can
    // still get the editor for still ones before the user is asked.
    if (auto chosen = program_for_extension(extension, "editor_%s", "Choose %s Editor")) start_program(*chosen, file);
    return;
  }
  if (start_program(program, file)) return;
  const std::string line = "Image Editor \"" + program + "\" couldn't be launched";
  const char* lines[] = {line.c_str(), nullptr};
  show_error_alert(lines);
}

void start_chosen(const char* title, const std::string& file) {
  if (auto chosen = choose_executable(title)) start_program(*chosen, file);
}

}  // namespace

// Example: "page.html?x#top" is cut to "page.html", resolved against "/docs/page.html", and
// matches that path. The caller passes "" for a document without a file, where only an empty
// address or a bare query or anchor is sure to match.
bool same_document_url(const char* url, const char* documentPath) {
  if (!url || !documentPath) return false;
  if (!*url) return true;
  std::string bare(url);
  bare = bare.substr(0, bare.find_first_of("?#"));
  if (bare.empty()) return true;
  std::optional<std::string> named = make_absolute_url(bare.c_str(), documentPath);
  if (!named) return false;
  namespace fs = std::filesystem;
  // The comparison is of normalized text, so "/a/./b" equals "/a/b", but the disk is not consulted
  // and symbolic links are not resolved.
  return fs::path(*named).lexically_normal() == fs::path(documentPath).lexically_normal();
}

bool is_plain_extension(const char* text) {
  if (!text) return false;
  if (*text == '.') ++text;
  if (!*text) return false;
  for (; *text; ++text)
    if (*text == ' ' || *text == ':' || *text == '/' || *text == '\\') return false;
  return true;
}

bool is_key_extension(const std::string& extension) {
  // all_of is true for an empty range, so the empty extension has to be refused first.
  if (extension.empty()) return false;
  return std::all_of(extension.begin(), extension.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// For "PNG" and "editor_%s" the key is "editor_png", while the title reads "Choose PNG Editor". An
// extension that may not be a key skips the setting and gives the chooser an empty key, but can
// still get the image default.
std::optional<std::string> program_for_extension(const std::string& extension, const char* keyFormat,
                                                 const char* titleFormat) {
  const bool keyed = is_key_extension(extension);
  const std::string key = lower(filled(keyFormat, extension));
  std::string program = keyed ? setting(key) : std::string();
  // rfind with position 0 matches only at the start, so the format's prefix alone decides between
  // the editor and viewer defaults.
  const bool editor = std::string(keyFormat).rfind("editor", 0) == 0;
  if (program.empty() && is_image_extension(lower(extension)))
    program = setting(editor ? "default_image_editor" : "default_image_viewer");
  if (!program.empty()) return program;
  return choose_executable(filled(titleFormat, upper(extension)), keyed ? key : std::string());
}

void follow_link_edit(HtmlView& view) {
  std::optional<std::string> link = view.selectedLinkUrl();
  if (!link || starts_with_dash(*link)) return;
  const size_t hash = link->find('#');
  const std::string anchor = hash == std::string::npos ? std::string() : link->substr(hash + 1);
  if (!anchor.empty()) {
    // For "#top" the address is empty, which same_document_url takes as this page.
    const std::string address = link->substr(0, hash);
    const char* path = view.filePath();
    if (same_document_url(address.c_str(), path ? path : "")) return go_to_anchor(view, anchor);
  }
  std::optional<std::string> file = view.absoluteLinkUrl();
  // The document folder is tried when the page's own path is missing or cannot be written; the
  // second result is not tested again.
  if (!file || !is_writable_file(*file)) file = in_document_folder(*link);
  if (!file) return;
  std::optional<std::string> extension = extension_of(*file);
  if (!extension || !is_plain_extension(extension->c_str())) return start_chosen("Choose Editor", *file);
  if (names_page(*extension)) {
    // The anchor is followed in the page, open before or not.
    HtmlView* page = open_page(view, *file);
    if (page && !anchor.empty()) go_to_anchor(*page, anchor);
    return;
  }
  if (strcasecmp(extension->c_str(), "gif") == 0) return edit_gif(*extension, *file);
  if (auto program = program_for_extension(*extension, "editor_%s", "Choose %s Editor")) start_program(*program, *file);
}

void follow_link_view(HtmlView& view) {
  std::optional<std::string> link = view.selectedLinkUrl();
  if (!link || starts_with_dash(*link)) return;
  // Only a link that begins with "#" stays in the page here; "page.html#top" goes on to be
  // resolved as a file.
  if (!link->empty() && (*link)[0] == '#') return go_to_anchor(view, link->substr(1));
  std::optional<std::string> file = make_absolute_url(link->c_str(), view.baseHref());
  if (!file || !is_readable_file(*file)) file = in_document_folder(*link);
  if (!file) {
    const char* lines[] = {"This is a link to an external object.", "Your default browser will be used to view it.",
                           nullptr};
    auto ask = outside_program_services().askYesNo;
    // The link goes to the browser as written, since no local path was found for it. Without an
    // askYesNo service the answer counts as no.
    if (ask && ask(lines)) show_in_browser(*link);
    return;
  }
  std::optional<std::string> extension = extension_of(*file);
  if (!extension || !is_plain_extension(extension->c_str())) return start_chosen("Choose Viewer", *file);
  if (names_page(*extension)) return show_in_browser(file_url_of(file->c_str()));
  std::optional<std::string> program;
  if (strcasecmp(extension->c_str(), "gif") == 0) {
    auto multi = outside_program_services().isMultiImage;
    if (multi && multi(*file)) program = setting("animated_gif_viewer");
    // setting() answers "" for a missing entry, so the value must be reset or the general lookup
    // below would be skipped.
    if (program && program->empty()) program.reset();
  }
  if (!program) program = program_for_extension(*extension, "viewer_%s", "Choose %s Viewer");
  if (program) start_program(*program, *file);
}

void choose_and_insert_applet(HtmlView& view) {
  auto choose = outside_program_services().chooseFile;
  std::optional<std::string> file = choose ? choose("Choose Applet") : std::nullopt;
  if (!file) return;
  CommandRequest insert(cmd::kInsertJavaApplet);
  insert.setStringArg(file->c_str());
  send_to_chain(view, insert);
}
