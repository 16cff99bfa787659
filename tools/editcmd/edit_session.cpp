/*
 * Drives a document window from script lines and turns what a user would see or hear into recorded
 * text. The constructor installs hooks that report alerts, questions, beeps and dialogs as events
 * of the one live session, which they reach through a file-level pointer. A page must be opened
 * next, because that creates the view which the script lines use without checking for it. Each
 * line then either sends a command request down the handler chain to the view, changes the
 * session's own settings, or prints some state. Events pile up until a "log" line prints and
 * clears them.
 */
#include "tools/editcmd/edit_session.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>

#include "app/headless/tool_setup.h"
#include "app/files/pasted_text_parsing.h"
#include "app/program/program_installer.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/dispatch/typing_rows.h"
#include "commands/core/window_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/writer/doc_writer_html.h"
#include "document/model/document.h"
#include "document/command/edit_command.h"
#include "document/tree/element_node.h"
#include "document/command/input_event.h"
#include "document/tree/node_tree_stream.h"
#include "h/command_names.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/gcprot.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"
#include "platform/qt/clipboard_text.h"
#include "sgml/editable_rules.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "features/imagemaps/install_image_maps.h"
#include "features/controls/install_outside_controls.h"
#include "features/frames/install_frame_editor.h"
#include "features/controls/install_property_dialogs.h"
#include "features/tables/install_table_editor.h"
#include "proofing/install_proofing.h"
#include "scripting/install_scripting.h"
#include "styles/display_options_files.h"
#include "styles/global_style_record.h"
#include "styles/property_list.h"
#include "styles/style_record.h"
#include "styles/replaced_box.h"
#include "tools/editcmd/laid_out_view.h"
#include "tools/editcmd/session_menu.h"
#include "views/window/view_shell_hooks.h"

namespace {

// Set by the constructor and cleared at the end of the destructor. The hooks are plain functions
// or lambdas without captures, so this is their only way to the session; with two sessions alive,
// the later one would receive the events of both.
EditSession* session = nullptr;

std::string path_of(const DocNode* node);

// The array ends with a null pointer, and each of its lines becomes an event of its own. A null
// array gives no event.
void alert(const char* const* lines) {
  for (int i = 0; lines && lines[i]; ++i) session->event(std::string("alert: ") + lines[i]);
}

// Puts one blank between lines, so {"Save", "changes?", null} becomes "Save changes?"; a null
// array gives an empty string.
std::string joined(const char* const* lines) {
  std::string all;
  for (int i = 0; lines && lines[i]; ++i) all += std::string(i ? " " : "") + lines[i];
  return all;
}

// Two buttons; `answer` 1 or 2 chooses one, 0 the last.
int choose(const char* const* lines, const char* first, const char* second) {
  // The result is the button's index from 0, not the script's number: answer 1 gives 0, while
  // answers 0 and 2 both give 1.
  int chosen = session->answer() == 1 ? 0 : 1;
  session->event("question: " + joined(lines) + " -> " + (chosen == 0 ? first : second));
  return chosen;
}

int want_to_cancel(const char* const* lines, const char* first, const char* second) {
  return choose(lines, first, second);
}

int continue_or_cancel(const char* const* lines) { return choose(lines, "Continue", "Cancel"); }

// Overwrites entries in shared hook tables, so it has to run after any installer that fills the
// same entries.
void install_services() {
  AppServices& app = app_services();
  app.show_error_alert = alert;
  app.show_info_alert = alert;
  app.show_warning_lines = alert;
  app.ask_want_to_cancel = want_to_cancel;
  app.ask_continue = continue_or_cancel;
  CommandShellHooks& hooks = command_shell_hooks();
  hooks.beepRefusal = [] { session->event("beep"); };
  hooks.showStatusText = [](const char* text) { session->event(std::string("status: ") + text); };
  hooks.openRegistryDialog = [](int n) { session->event("dialog " + std::to_string(n)); };
  hooks.macroRecordingActive = [] { return session->recording(); };
  hooks.suspendMacroRecording = [] {
    session->suspendRecording();
    return session->recordingOn();
  };
  hooks.resumeMacroRecording = [] {
    session->resumeRecording();
    return session->recordingOn();
  };
  // The macro text is made only while recording, so commands run outside a recording cost nothing
  // here.
  hooks.recordCommand = [](EditCommand* command) {
    if (session->recording()) session->record(command->makeMacroString());
  };
  // Undo and redo are recorded as fixed forms; a number other than undo's is written as a redo.
  hooks.recordUndoRedo = [](int16_t number) {
    if (session->recording()) session->record(number == cmd::kUndo ? "(undo 1)" : "(redo 1)");
  };
  // The HTML window's own refusals beep as the command core's do.
  view_shell_hooks().beep = [] { session->event("beep"); };
  WindowHooks& window = window_hooks();
  window.setCommentsShown = [](RulesCheckedView*, bool shown) {
    session->event(shown ? "comments shown" : "comments hidden");
  };
  window.hideNode = [](RulesCheckedView*, DocNode* node) { session->event("hide " + path_of(node)); };
  window.setEntryNode = [](RulesCheckedView*, DocNode* node) { session->event("ancestry " + path_of(node)); };
  window.reportReplacementNotAllowed = [] { session->event("dialog 7: replacement not allowed"); };
  window.reportReplaceError = [](const char* message, long offset) {
    session->event(std::string("dialog 7: ") + (message ? message : "") + " at " + std::to_string(offset));
  };
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The bytes are taken as unsigned, since a negative value would index outside the digits. Byte
  // 0xA7 gives "a7": 0xA7 >> 4 is 10 and 0xA7 & 15 is 7.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Joins the parts by appending (GCC 12 misreads "literal" + string at -O2).
std::string joined_parts(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}

// The child-index path from the root ("/1/0"); "-" for no node.
std::string path_of(const DocNode* node) {
  if (!node) return "-";
  // Climbs to the root and notes at each level how many siblings stand before the node, so the
  // steps come out deepest first and are written in reverse. For the first child of the root's
  // second child the steps are 0, 1 and the path is "/1/0".
  std::vector<int> steps;
  for (; node->parent(); node = node->parent()) {
    int n = 0;
    for (const DocNode* c = node->parent()->firstChild(); c && c != node; c = c->next()) ++n;
    steps.push_back(n);
  }
  // No steps means that the node has no parent, so the root is written as "/".
  if (steps.empty()) return "/";
  std::string path;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    path += '/';
    path += std::to_string(*step);
  }
  return path;
}

// The document's character data in order, with the place of each byte.
void collect_text(DocNode* node, std::string& text, std::vector<std::pair<DocNode*, uint32_t>>& where) {
  // A node without text of its own contributes only its children's text. Text and places grow
  // together, one place for each byte, so a position found in the text also indexes the places.
  if (!node->hasText()) {
    for (DocNode* c = node->firstChild(); c; c = c->next()) collect_text(c, text, where);
    return;
  }
  const char* t = static_cast<TextNode*>(node)->text().data();
  DocNode* child = node->firstChild();
  for (uint32_t i = 0; i < node->length(); ++i) {
    // A zero byte in a node's text marks where a child stands, and the child's text is put in
    // there. With text "ab", zero, "c" and a child holding "x" at index 2, the result is "abxc",
    // and "c" keeps its own offset 3. A zero byte without a child at that index adds nothing.
    if (t[i] != '\0') {
      text += t[i];
      where.emplace_back(node, i);
    } else if (child && child->index() == i) {
      collect_text(child, text, where);
      child = child->next();
    }
  }
}

// One line per request the window receives ("requests on"): the name
// and the string argument; a typing request shows its character.
std::string request_line(const CommandRequest& request) {
  int number = request.commandNumber();
  std::string line = "request ";
  if (number == kTypingCommand) {
    char c = request.charArg();
    line += "typing ";
    // Tab, line end and backspace are written as escapes to keep each request on one line; CR and
    // LF both show as "\n".
    line += c == '\t' ? "\\t" : c == '\r' || c == '\n' ? "\\n" : c == '\b' ? "\\b" : std::string(1, c);
    if (request.shiftDown()) line += " shift";
    return line;
  }
  // A negative number is never looked up; it is printed as digits, as is a number that has no
  // name.
  const char* name = number >= 0 ? command_name(number) : nullptr;
  line += name ? name : std::to_string(number);
  if (const char* text = request.stringArg()) line += joined_parts({" \"", text, "\""});
  return line;
}

// Stands in for the HTML window's dispatcher while requests are logged. It logs before passing the
// request on, so the request's line comes ahead of the events which the command causes.
EditCommand* logging_dispatcher(HtmlView& view, CommandRequest& request, bool& pass) {
  session->event(request_line(request));
  return session->loggedDispatcher()(view, request, pass);
}

// "\n", "\t", "\b" and "\\" in key texts.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    // "\n" gives CR here, unlike in clipboard texts, where it gives LF. Any other letter stands
    // for itself, so "\\" gives one backslash.
    out += c == 'n' ? '\r' : c == 't' ? '\t' : c == 'b' ? '\b' : c;
  }
  return out;
}

// "\n" for LF, "\r" for CR and "\\" for a backslash in clipboard texts.
std::string unescape_line_ends(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    // Only "n" and "r" are special; any other character after a backslash, another backslash
    // included, stands for itself.
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The node stream of a tree in hex.
std::string node_stream(DocNode* root) {
  // The node stream goes through a binary file stream (a memory stream
  // keeps texts only).
  FileStream tree(std::tmpfile(), "tree", ObjectStream::CreateUpdateBinary);
  // A failure while writing is caught and its pending record cleared, so that a dump can go on
  // with "unwritable" in place of the bytes.
  bool ok = catch_frame([&] { write_subtree(root, tree, nullptr); }, [] { set_pending_failure(nullptr); });
  if (!ok) return "unwritable";
  std::string bytes;
  std::FILE* f = tree.file();
  std::fflush(f);
  std::fseek(f, 0, SEEK_END);
  // The size is the position at the file's end. After the read the string is cut to the count
  // really read, so a short read leaves no padding in the hex text.
  bytes.resize(static_cast<size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  return hex(bytes);
}

}  // namespace

// The program takes the clipboard over: the desktop text is dropped, and takeText refuses until
// the next put.
bool MemoryClipboard::announce() {
  owned_ = true;
  hasText_ = false;
  text_.clear();
  return true;
}

// Gives text only when it came from outside the program, that is after put with no announce since.
// On refusal the caller's string is left alone.
bool MemoryClipboard::takeText(std::string& text) {
  if (owned_ || !hasText_) return false;
  text = text_;
  return true;
}

// Plays another program copying text: ownership leaves the session, and the text is stored already
// converted, so takeText hands it out as it is.
void MemoryClipboard::put(const std::string& desktopText) {
  owned_ = false;
  hasText_ = true;
  text_ = win::desktop_text_to_program(desktopText);
}

// Passes on the html flag, which open sets from the page's bytes, so that pasted text is parsed by
// the same kind of rules as the page.
bool SessionParsing::parseTextInto(Document& document, const char* text, int32_t length, bool keepWhiteSpace,
                                   bool quiet) {
  return parse_text_into(document, text, length, keepWhiteSpace, html, quiet);
}

bool SessionParsing::reparseDocumentInto(Document& target, Document& source) {
  return reparse_document_into(target, source, html);
}

// The dropped text is used as the markup unchanged; null becomes an empty string and still counts
// as success.
bool SessionParsing::droppedLinkText(const char* text, std::string& markup) {
  markup = text ? text : "";
  return true;
}

// Silent failures end here, without an event and without the window's own report. Others are
// logged first, so their number stands before whatever the base class reports.
template <class Window>
void SessionWindow<Window>::reportFailure(CommandRequest& request, AppFail* failure) {
  if (failure->kind() == AppFail::Silent) return;
  session_->event("failure " + std::to_string(failure->kind()));
  Window::reportFailure(request, failure);
}

// The member above is defined in this source file, so both window kinds are instantiated here for
// the code that links against them.
template class SessionWindow<DocView>;
template class SessionWindow<HtmlView>;

// Leaves the session without a view: head_ has no next handler until open links the view in.
EditSession::EditSession() : head_(nullptr) {
  session = this;
  // The layers above the application first: the session's recorders below
  // replace the proofing layer's reports of dialog 7.
  install_table_commands();
  install_image_maps();
  install_outside_controls();
  install_frame_editor();
  install_property_dialogs();
  install_proofing();
  install_scripting();
  install_services();
  // The document windows' dispatchers, the HTML window's with them (named
  // parts of the program's command layer); the session's recorders above
  // stand for the shell's dialogs.
  install_command_dispatchers();
  install_html_command_dispatcher();
  // The store is a member, so the program holds a pointer into this session until the destructor
  // takes it back.
  install_clipboard_store(&store_);
  menu_ = std::make_unique<SessionMenu>();
}

bool EditSession::urlDialog(std::string* url, std::string* target) {
  // Logged before the result is decided, so a cancelled dialog leaves a trace too. After a cancel
  // the caller's strings are not touched.
  event("url dialog " + std::string(urlConfirmed_ ? url_ : "cancelled"));
  if (!urlConfirmed_) return false;
  *url = url_;
  *target = urlTarget_;
  return true;
}

// First takes back the hooks that lead into this object, then destroys its parts in order of use.
EditSession::~EditSession() {
  html_view_hooks().runUrlDialog = nullptr;
  // Set only while requests are being logged. The original dispatcher must return before session
  // is cleared, because the logging one reads that pointer.
  if (loggedDispatcher_) HtmlView::setHtmlCommandDispatcher(loggedDispatcher_);
  install_clipboard_store(nullptr);
  // The laid-out view was built on a bare pointer to the view, and the view holds one to the
  // display options, so they go in this order: layout, view, options.
  laidOut_.reset();
  view_.reset();
  menu_.reset();
  options_.reset();
  colors_.reset();
  if (windowing_) stop_windowing();
  // Cleared last, so that hooks called while the views close still find the session.
  session = nullptr;
}

// Returns false when the file cannot be read or not be imported. In the second case the window
// still gets an empty document and is linked into the chain; in the first no view is made.
bool EditSession::open(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "editcmd: cannot read \"%s\"\n", path);
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string folder = path;
  // Keeps the slash: "dir/page.html" gives "dir/". Without a slash rfind returns npos, adding 1
  // wraps it to 0, and the folder is empty, so names joined to it stay relative to the current
  // directory.
  folder_ = folder.substr(0, folder.rfind('/') + 1);
  std::unique_ptr<Document> imported = import_page_bytes(text);
  const bool ok = imported != nullptr;
  Document* document = ok ? imported.release() : new Document();
  const bool html = is_html_page(text);
  if (html)
    view_ = std::make_unique<HtmlSessionView>(this, &window_);
  else
    view_ = std::make_unique<SessionView>(this, &window_);
  parsing_.html = html;
  view_->setDocument(document);
  // The window names its page, as opening a page in the editor does, so
  // that reports and titles give the page's name.
  view_->setFilePath(path);
  if (ok && document->rules()) {
    colors_ = std::make_unique<ColorMap>();
    // The display options live beside the rules (whatever NVDIR says);
    // rules without a display options file are shown without: nobody is
    // asked to make one.
    if (!getrc_string("styles_path", nullptr))
      if (auto folder = getrc_string("rules_path", nullptr)) setrc("styles_path", folder->c_str());
    AppServices& app = app_services();
    // While the display options are opened, both questions are answered with 1, the second button
    // in choose's counting, and no event is recorded. The session's own functions are put back
    // afterwards; catch_frame lets control reach that point after a failure too.
    auto ask = app.ask_continue;
    auto cancel = app.ask_want_to_cancel;
    app.ask_continue = [](const char* const*) { return 1; };
    app.ask_want_to_cancel = [](const char* const*, const char*, const char*) { return 1; };
    catch_frame([&] { options_ = open_display_options(*document->rules()); },
                [] { set_pending_failure(nullptr); });
    app.ask_continue = ask;
    app.ask_want_to_cancel = cancel;
    if (options_) {
      // Windowing starts at most once, and only for an HTML page that has display options. The
      // flag tells the destructor whether there is something to stop.
      if (html && !windowing_) {
        start_windowing();
        windowing_ = true;
      }
      view_->setDisplayOptions(options_.get());
      view_->rebuildFormatValues();
    }
  }
  // Requests are dispatched from head_, so this link is what lets them reach the view.
  head_.setNext(view_.get());
  if (!ok) {
    std::fprintf(stderr, "editcmd: \"%s\" was not imported\n", path);
    return false;
  }
  if (document->rules()) document->setCheckingMode(1);
  return true;
}

// Finds the first occurrence in the document's character data, even across nodes. `how` is 0 for a
// caret before it, 1 for a caret after it, and 2 to select it. On failure the selection stays as
// it was.
bool EditSession::selectText(const std::string& text, int how) {
  std::string all;
  std::vector<std::pair<DocNode*, uint32_t>> where;
  collect_text(view_->document()->root(), all, where);
  // Empty text is refused, because find would report a match at 0 and the index of its last byte
  // below would then wrap around.
  size_t at = text.empty() ? std::string::npos : all.find(text);
  if (at == std::string::npos) return false;
  auto [first, start] = where[at];
  // This is the place of the last byte itself, so the end of a range is one more. For "bc" in a
  // node holding "abcd", start is 1, end is 2, and the selection runs from 1 to 3. Selecting fails
  // when the first and last bytes lie in different nodes; the carets need only one of them.
  auto [last, end] = where[at + text.size() - 1];
  DocLocation place;
  if (how == 0)
    place.set(start, start, first);
  else if (how == 1)
    place.set(end + 1, end + 1, last);
  else if (first == last)
    place.set(start, end + 1, first);
  else
    return false;
  place.setActiveEnd(1);
  view_->setSelection(place);
  return true;
}

namespace {

// The place a child-index path and two offsets name in a document; false
// when there is none.
bool place_at(Document& document, const std::string& path, uint32_t start, uint32_t end, DocLocation& place) {
  DocNode* node = document.root();
  std::stringstream parts(path);
  std::string part;
  while (node && std::getline(parts, part, '/')) {
    // "/1/0" splits into an empty part, "1" and "0". Skipping empty parts makes both "/" and an
    // empty path name the root.
    if (part.empty()) continue;
    int n = std::atoi(part.c_str());
    DocNode* child = node->firstChild();
    while (child && n-- > 0) child = child->next();
    node = child;
  }
  // The node is null when a step goes past the last child. The offsets must satisfy start <= end
  // <= length; otherwise the place is left unset.
  if (!node || start > end || end > node->length()) return false;
  place.set(start, end, node);
  place.setActiveEnd(1);
  return true;
}

}  // namespace

bool EditSession::selectPath(const std::string& path, uint32_t start, uint32_t end) {
  DocLocation place;
  if (!place_at(*view_->document(), path, start, end, place)) return false;
  view_->setSelection(place);
  return true;
}

bool EditSession::openSource(const std::string& name) {
  // Relative names are taken from the opened page's folder, so a script works from whatever
  // directory it is run in.
  std::string path = name.empty() || name[0] == '/' ? name : folder_ + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed import also drops the source page that was open before, whereas an unreadable file
  // returns above and keeps it.
  source_ = import_page_bytes(text);
  return source_ != nullptr;
}

// A copy of a range of the source page pasted over the selection: copy-from
// with the range as its pointer argument, as the program gives it.
bool EditSession::copyFromSource(const std::string& rest) {
  // Expects a path and two offsets, such as "/1/0 2 5". Only a malformed line returns false; a
  // place that does not exist becomes an event and the line counts as understood.
  std::istringstream in(rest);
  std::string path;
  uint32_t start = 0;
  uint32_t end = 0;
  if (!(in >> path >> start >> end)) return false;
  DocLocation range;
  if (!source_ || !place_at(*source_, path, start, end, range)) {
    event("no such place in the source page: " + rest);
    return true;
  }
  // The request carries the address of the local range, which therefore has to live until the
  // dispatch returns.
  CommandRequest r(static_cast<int16_t>(command_number("copy-from")), &range);
  dispatch_command(&head_, r);
  return true;
}

// Reads one form, whose first symbol names the command and whose other items are its arguments.
// False means that the form is no such list or the name is unknown; whether a command ran is told
// through `ran`, which is written only after a dispatch.
bool EditSession::request(const std::string& form, bool* ran) {
  Cell* datum = nullptr;
  {
    // The bracket covers the port only while the form is read.
    GcBracket bracket;
    Cell* port = mopen(form.data(), static_cast<long>(form.size()), CellType::InputString);
    protect(port);
    datum = psi_read(port);
    port_close(port);
  }
  if (!datum || !is_pair(datum) || !is_symbol(car(datum))) return false;
  // The form is used beyond the bracket, so it becomes a root of its own. The cursor reads its
  // cells during the command, which is why the root is released only after the dispatch; the early
  // return has to release it too.
  gc_protect_root(datum);
  int number = command_number(symbol_name(car(datum)));
  if (number == -1) {
    gc_unprotect_root(datum);
    return false;
  }
  ArgCursor cursor(symbol_name(car(datum)), cdr(datum));
  CommandRequest r(static_cast<int16_t>(number), &cursor);
  bool done = dispatch_command(&head_, r);
  if (ran) *ran = done;
  gc_unprotect_root(datum);
  return true;
}

bool EditSession::menu(const std::string& rest) {
  // The command's name ends at the first blank, and everything after that blank, further blanks
  // included, becomes the string argument. Without a blank the whole line is the name and no
  // string is set.
  std::string name = rest.substr(0, rest.find(' '));
  int number = command_number(name.c_str());
  if (number < 0) return false;
  InputEvent event(event_kind::kMenu);
  event.setBoundCommand(static_cast<int16_t>(number));
  CommandRequest r(static_cast<int16_t>(number), &event);
  // Declared outside the block below because the request is given a pointer into it, which must
  // hold until the dispatch is over.
  std::string text;
  if (name.size() < rest.size()) {
    text = rest.substr(name.size() + 1);
    r.setStringArg(text.c_str());
  }
  dispatch_command(&head_, r);
  return true;
}

bool EditSession::keys(const std::string& rest) {
  std::string text = rest;
  bool shift = false;
  bool control = false;
  // Modifiers may come in either order and apply to every character of the line, so "shift ctrl
  // ab" sends both letters with both keys down. They are looked for before escapes are resolved,
  // so "\shift x" types the words "shift x".
  for (;;) {
    if (text.rfind("shift ", 0) == 0) {
      shift = true;
      text = text.substr(6);
    } else if (text.rfind("ctrl ", 0) == 0) {
      control = true;
      text = text.substr(5);
    } else {
      break;
    }
  }
  // Each byte becomes a key press and a request of its own.
  for (char c : unescape(text)) {
    InputEvent event(event_kind::kKeyPress);
    // Taken as unsigned so that bytes above 127 do not become negative keys.
    event.setKey(static_cast<unsigned char>(c));
    event.setBoundCommand(kTypingCommand);
    event.setPressed(true);
    event.setShift(shift);
    event.setControl(control);
    CommandRequest r(kTypingCommand, &event);
    dispatch_command(&head_, r);
  }
  return true;
}

// The graphical-table elements become table parts with their roles, as the
// table build makes them.
void EditSession::tableParts() {
  Document* doc = view_->document();
  EditableRules* rules = doc->elementRules();
  if (!rules) return;
  struct Role {
    const char* name;
    uint8_t role;
  } roles[] = {{"NVTBODY", TablePartNode::Body}, {"COLDEFS", TablePartNode::ColumnDefs},
               {"COLDEF", TablePartNode::ColumnDef}, {"ROWS", TablePartNode::Rows},
               {"TR", TablePartNode::Row}, {"TD", TablePartNode::Cell}, {"TH", TablePartNode::Cell}};
  // The nodes are gathered first, because the swaps below delete nodes and a walk in progress
  // would step on from a deleted one.
  std::vector<DocNode*> nodes;
  for (DocNode* n = doc->root(); n; n = n->nextInTree())
    if (n->nodeKind() == NodeKind::PlainElement || n->nodeKind() == NodeKind::Element) nodes.push_back(n);
  for (DocNode* node : nodes) {
    for (const Role& r : roles) {
      if (element_index_by_name(*rules, r.name) != node->elementId()) continue;
      auto* part = new TablePartNode(node->elementId(), r.role);
      part->setText(static_cast<TextNode*>(node)->text());
      // Only nodes of kind Element are read as ElementNode; plain elements bring over just their
      // text.
      if (node->nodeKind() == NodeKind::Element) part->copyAttributesFrom(*static_cast<ElementNode*>(node));
      DocLocation at(node, 0, 0);
      // The swap hands back the node it took out, which is deleted here. The inner loop must then
      // stop, since its next turn would read the deleted node.
      delete doc->swapNodeAt(at, part);
      break;
    }
  }
}

// Writes the page, or only the selection, as HTML in memory. A failure on the way gives the text
// "(not written)" instead of a partial page.
std::string EditSession::written(bool selectionOnly) {
  Document* doc = view_->document();
  MemoryStream out(4096);
  bool ok = catch_frame(
      [&] {
        WriterDocument source = WriterDocument::of(*doc);
        std::unique_ptr<DocWriter> writer;
        if (selectionOnly) {
          writer = std::make_unique<HtmlOutputWriter>(source, view_->selection());
          writer->setPrologFlags(0);  // the markup of the range alone
        } else
          writer = std::make_unique<HtmlOutputWriter>(source);
        writer->setMaxLineLength(true, 0);
        writer->setLineEnds(1);
        // The writer gets a bare pointer to this list, so the list has to outlive writeTo.
        std::vector<int> skip = preformatted_element_ids(doc->elementRules());
        writer->setSkipList(skip.data());
        writer->writeTo(out);
      },
      [] { set_pending_failure(nullptr); });
  return ok ? std::string(out.data(), out.length()) : "(not written)\n";
}

// Shows the document in the program's clipboard store, not the desktop text that "clipboard-text"
// sets. An empty store gives "none".
std::string EditSession::clipboardMarkup() {
  Document* clip = store_.document();
  if (!clip) return "none";
  MemoryStream out(4096);
  bool ok = catch_frame(
      [&] {
        DocWriter writer(WriterDocument::of(*clip));
        writer.setPrologFlags(0);
        writer.setMaxLineLength(true, 0);
        writer.setLineEnds(1);
        writer.writeTo(out);
      },
      [] { set_pending_failure(nullptr); });
  return ok ? std::string(out.data(), out.length()) : "(not written)";
}

// Puts the session's state into one text with a fixed order, so that two dumps can be compared
// line by line, for instance before a command and after its undo. The tree is written as hex, so
// differences that the written markup would not show can still appear.
std::string EditSession::canonical() {
  Document* doc = view_->document();
  std::string out;
  out += joined_parts({"tree ", node_stream(doc->root()), "\n"});
  // Hidden and anonymous entries are left out: undo hides declarations
  // instead of removing them.
  EntityTable& entities = doc->entities();
  for (uint16_t id = entities.first(); id != EntityTable::kNone; id = entities.next(id)) {
    const char* name = entities.nameAt(id);
    if (!entities.isLive(id) || !name || !*name) continue;
    const char* text = entities.text(id);
    // Turns null into an empty string, since a std::string must not be built from a null pointer.
    auto part = [](const char* t) { return std::string(t ? t : ""); };
    std::string line = joined_parts({"entity ", name, " ", std::to_string(entities.kind(id)), " "});
    // External entities show their identifiers (and notation).
    if (entities.isExternal(id) || entities.isExternalData(id))
      line += joined_parts({"public ", part(entities.publicId(id)), " system ", part(entities.systemId(id))});
    else
      line += part(text);
    if (entities.isExternalData(id)) line += " notation " + part(entities.notationName(id));
    out += line + "\n";
  }
  NameDictionary& parameters = doc->parameterEntities();
  for (uint16_t id = parameters.first(); id != 0xFFFF; id = parameters.next(id)) {
    const char* name = parameters.nameAt(id);
    if (!parameters.isLive(id) || !name || !*name) continue;
    const char* text = parameters.text(id);
    out += joined_parts({"parameter ", name, " ", text ? text : "", "\n"});
  }
  out += "marks\n";
  for (int i = 0; i < view_->bookmarkCount(); ++i) {
    const Bookmark* mark = view_->bookmarkAt(i);
    out += joined_parts({"mark ", view_->bookmarkTable()->nameAt(i), " ", path_of(mark->node()), " ",
                         std::to_string(mark->start()), " ", std::to_string(mark->end()), "\n"});
  }
  const DocLocation& s = view_->selection();
  out += joined_parts({"selection ", path_of(s.node()), " ", std::to_string(s.start()), " ", std::to_string(s.end()),
                       " ", std::to_string(s.activeEnd()), "\n"});
  out += joined_parts({"rules ", std::to_string(doc->checkingMode()), "\n"});
  out += joined_parts({"changes ", std::to_string(view_->changeCount()), " undo ",
                       std::to_string(view_->history().undoCount()), " redo ",
                       std::to_string(view_->history().redoCount()), "\n"});
  Document* clip = store_.document();
  out += joined_parts({"clipboard ", clip ? node_stream(clip->root()) : std::string("none"), "\n"});
  return out;
}

// "style NAME": the style's kind and the properties it sets (with its
// ruler and affixes; adopt-current values left out); "global": the global
// properties.  Both end with the options'
// modification count.
std::string EditSession::styleText(const std::string& name) const {
  // An empty name asks for the global properties, so the script line "style" without a name prints
  // the same as "global".
  DisplayOptions* options = view_->displayOptions();
  if (!options) return "no display options\n";
  PropertyList list;
  std::string out;
  if (name.empty()) {
    const GlobalStyleRecord& global = options->global();
    out = "global " + global.leftMargin().valueCopy() + " " + global.rightMargin().valueCopy() + " " +
          std::to_string(global.widowLines()) + " " + std::to_string(global.orphanLines());
  } else {
    uint16_t id = options->styleId(name.c_str());
    const StyleRecord* record = options->styleById(id);
    // An unknown style ends here, without the modification count that the other answers carry.
    if (!record) return "style " + name + " none\n";
    record->toPropertyList(list, StyleRecordLinks{&options->affixes(), &options->rulers(), &options->tabLists()});
    out = "style " + name + (record->kind() == 1 ? " block" : " inline");
    for (const StyleValue& value : list) {
      if (value.isAdoptCurrent()) continue;
      out += ' ';  // appended: GCC 12 -O3 warns falsely on " " + string
      out += value.toText();
    }
  }
  return out + " modified " + std::to_string(options->modificationCount()) + "\n";
}

// Runs one script line. False means an unknown word, an unknown command or malformed arguments; a
// text or place that is not found is mostly reported as an event, and the line still returns true.
// Blank lines and "#" lines return before the typing run is ended, so they may stand between keys.
bool EditSession::runLine(const std::string& line) {
  if (line.empty() || line[0] == '#') return true;
  // Only keys keep a typing run open: anything else ends it first, as a
  // click or a menu does.
  if (line.rfind("key ", 0) != 0 && view_->pendingTyping()) {
    // Work left over from the typing run is done here, so its time is added to the typing clock
    // although no key line is running.
    const auto start = std::chrono::steady_clock::now();
    view_->endTyping();
    typingTime_ += std::chrono::steady_clock::now() - start;
  }
  // Whether a command ran is not reported for a bare form; "try" prints it.
  if (line[0] == '(') return request(line);
  size_t space = line.find(' ');
  std::string word = line.substr(0, space);
  // Everything after the first blank is kept as written, so further blanks belong to the text:
  // "find" with two blanks searches for a text that starts with one.
  std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (word == "try") {
    // The request, then whether a command ran and the selection after it.
    bool ran = false;
    if (!request(rest, &ran)) return false;
    const DocLocation& s = view_->selection();
    std::fputs(joined_parts({rest, ran ? " -> " + path_of(s.node()) + " " + std::to_string(s.start()) + " " +
                                             std::to_string(s.end()) + " " + std::to_string(s.activeEnd())
                                       : std::string(" refused"),
                             "\n"})
                   .c_str(),
               stdout);
    return true;
  }
  if (word == "caret" || word == "caret-after" || word == "find") {
    if (!selectText(rest, word == "caret" ? 0 : word == "caret-after" ? 1 : 2)) event("not found: " + rest);
    return true;
  }
  if (word == "select") {
    std::istringstream in(rest);
    std::string path;
    uint32_t start = 0;
    uint32_t end = 0;
    if (!(in >> path >> start >> end)) return false;
    if (!selectPath(path, start, end)) event("no such place: " + rest);
    return true;
  }
  if (word == "node") {
    // Works on a copy of the selection, which grows to take in the whole node. The root has no
    // parent to be selected in, so there the selection stays as it is.
    DocLocation place(view_->selection());
    if (place.node() && place.node()->parent()) {
      place.selectNode();
      view_->setSelection(place);
    }
    return true;
  }
  if (word == "source") {
    if (!openSource(rest)) event("not imported: " + rest);
    return true;
  }
  if (word == "copy-from") return copyFromSource(rest);
  if (word == "drop") {
    // A drop of the selection before the text: move-from with the place
    // as its pointer argument, as a drop makes it.
    DocLocation selected(view_->selection());
    // selectText is borrowed to find the drop's place and moves the selection in doing so. The old
    // selection is therefore saved before and put back ahead of the dispatch, as it is what gets
    // moved. When the text is not found nothing has changed.
    if (!selectText(rest, 0)) {
      event("not found: " + rest);
      return true;
    }
    DocLocation place(view_->selection());
    view_->setSelection(selected);
    CommandRequest r(static_cast<int16_t>(command_number("move-from")), &place);
    dispatch_command(&head_, r);
    return true;
  }
  if (word == "wysiwyg") {
    // The HTML window has a tags view of its own to switch off; for the other window the session's
    // flag is set instead.
    if (auto* html = dynamic_cast<HtmlView*>(view_.get()))
      html->setTagsView(false);
    else
      window_.wysiwyg = true;
    view_->setShowTags(false);
    return true;
  }
  if (word == "display") {
    std::printf("comments %s, ignored sections %s\n", view_->showComments() ? "shown" : "hidden",
                view_->showIgnoredSections() ? "shown" : "hidden");
    return true;
  }
  if (word == "menu") return menu(rest);
  if (word == "key") {
    const auto start = std::chrono::steady_clock::now();
    bool understood = keys(rest);
    typingTime_ += std::chrono::steady_clock::now() - start;
    return understood;
  }
  if (word == "clock") {
    // Not deterministic: for the timing scripts only.
    std::printf("typing %.0f us\n", std::chrono::duration<double, std::micro>(typingTime_).count());
    return true;
  }
  if (word == "set") {
    size_t blank = rest.find(' ');
    // A value is required, but it may be empty: a name followed by one blank sets an empty string,
    // while a name alone is refused.
    if (blank == std::string::npos) return false;
    std::string value = rest.substr(blank + 1);
    // "{folder}" stands for the page's folder, so that scripts can name
    // files beside their page wherever they run.
    const std::string mark = "{folder}";
    // The search resumes behind the folder just put in, so a folder whose own name contains the
    // mark is not replaced again and the loop comes to an end.
    for (size_t at = value.find(mark); at != std::string::npos; at = value.find(mark, at + folder_.size()))
      value.replace(at, mark.size(), folder_);
    setrc(rest.substr(0, blank).c_str(), value.c_str());
    return true;
  }
  if (word == "mark") {
    // As a script's document object sets it: no command, no undo entry.
    if (!view_->addBookmark(rest)) event("mark refused");
    return true;
  }
  if (word == "answer") {
    // Used for the questions that follow, until another answer line: 1 takes the first button,
    // anything else the second. Text that is no number counts as 0.
    answer_ = std::atoi(rest.c_str());
    return true;
  }
  if (word == "replaced") {
    // The element's nodes become replaced boxes, as the HTML window shows
    // images.
    Document* doc = view_->document();
    // A document without rules has no element names to look up and is treated like an unknown
    // name.
    int element = doc->elementRules() ? element_index_by_name(*doc->elementRules(), rest.c_str()) : -1;
    if (element < 0) return false;
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->elementId() == element) {
        auto* box = new ReplacedBox(ReplacedBox::kImageKind);
        box->setStyleId(view_->matchStyle(n));  // current: the window keeps it
        // The call hands back the node's former format value, which is deleted here.
        delete view_->setFormatValue(n, box);
      }
    return true;
  }
  if (word == "view") {
    // The page laid out as the program shows it (width and height of the
    // canvas), so that caret moves step by the layout.
    int width = 400;
    int height = 300;
    // Either both numbers are given, as in "view 640 480", or none, which keeps 400 by 300. Once a
    // canvas exists, a later view line leaves it and its size unchanged.
    if (!rest.empty() && std::sscanf(rest.c_str(), "%d %d", &width, &height) != 2) return false;
    if (!laidOut_) laidOut_ = std::make_unique<LaidOutView>(view_.get(), width, height);
    return true;
  }
  if (word == "table-parts") {
    // The nodes are swapped under the document without telling its views:
    // a laid-out canvas would keep the old ones.
    if (laidOut_) return false;
    tableParts();
    return true;
  }
  if (word == "write" || word == "selected") {
    std::fputs(written(word == "selected").c_str(), stdout);
    std::fputs("\n", stdout);
    return true;
  }
  if (word == "clipboard") {
    std::string markup = clipboardMarkup();
    std::printf("clipboard: %s\n", markup.c_str());
    return true;
  }
  if (word == "clipboard-text") {
    clipboard_.put(unescape_line_ends(rest));
    return true;
  }
  if (word == "dump") {
    std::fputs(canonical().c_str(), stdout);
    return true;
  }
  if (word == "where") {
    const DocLocation& s = view_->selection();
    std::fputs(joined_parts({"selection ", path_of(s.node()), " ", std::to_string(s.start()), " ",
                             std::to_string(s.end()), " ", std::to_string(s.activeEnd()), "\n"})
                   .c_str(),
               stdout);
    return true;
  }
  if (word == "style" || word == "global") {
    std::fputs(styleText(word == "global" ? std::string() : rest).c_str(), stdout);
    return true;
  }
  if (word == "url-dialog") {
    // The URL dialog's answer from now on: its URL and target, or cancel.
    std::istringstream in(rest);
    std::string url;
    std::string target;
    in >> url >> target;
    // The first word is the URL and the second the target. The word "cancel", or no word at all,
    // makes the dialog answer as cancelled.
    urlConfirmed_ = !url.empty() && url != "cancel";
    url_ = urlConfirmed_ ? url : "";
    urlTarget_ = urlConfirmed_ ? target : "";
    html_view_hooks().runUrlDialog = [](std::string* url, std::string* target) {
      return session->urlDialog(url, target);
    };
    return true;
  }
  if (word == "requests") {
    if (rest != "on" && rest != "off") return false;
    // The saved dispatcher also serves as the sign that logging is on. Without this check a second
    // "on" would save the logging dispatcher as the original, and it would then call itself
    // without end.
    if (rest == "on" && !loggedDispatcher_) {
      loggedDispatcher_ = HtmlView::htmlCommandDispatcher();
      if (loggedDispatcher_) HtmlView::setHtmlCommandDispatcher(logging_dispatcher);
    } else if (rest == "off" && loggedDispatcher_) {
      HtmlView::setHtmlCommandDispatcher(loggedDispatcher_);
      loggedDispatcher_ = nullptr;
    }
    return true;
  }
  if (word == "log") {
    for (const std::string& e : events_) std::printf("%s\n", e.c_str());
    // Cleared after printing, so each log line shows only the events since the one before.
    events_.clear();
    return true;
  }
  if (word == "state") {
    int number = command_number(rest.c_str());
    if (number < 0) return false;
    view_->setupMenu();
    std::printf("%s %d\n", rest.c_str(), view_->commandState(number));
    return true;
  }
  if (word == "menu-item") {
    int number = command_number(rest.c_str());
    if (number < 0) return false;
    view_->setupMenu();
    std::printf("menu-item %s %s\n", rest.c_str(), menu_->bar().describe(number).c_str());
    return true;
  }
  if (word == "buttons") {
    view_->setupMenu();
    std::printf("buttons: %s\n", menu_->pressedButtons().c_str());
    return true;
  }
  if (word == "macro") {
    if (rest == "start") {
      // Starting discards the previous macro, while stopping keeps it for "print".
      recording_ = true;
      macro_.clear();
    } else if (rest == "stop") {
      recording_ = false;
    } else if (rest == "print") {
      // The pieces are joined without separators inside one outer list, so an undo and a redo
      // print as "((undo 1)(redo 1))".
      std::string all = "(";
      for (const std::string& m : macro_) all += m;
      std::printf("%s)\n", all.c_str());
    } else {
      return false;
    }
    return true;
  }
  return false;
}
