/*
 * Plays a script of key and mouse steps in the real editor and, after each step, compares the live
 * window with what a fresh layout of the same tree gives. run() opens a copy of the page and
 * schedules the first action; after that startStep() and checkStep() schedule each other until the
 * steps run out. finish() then hands over to undoNext() and redoNext(), which press the undo and
 * redo keys one at a time and compare the tree with stored snapshots, and the real save comes
 * last. All of this runs inside one event loop on a manual clock, so an action returns without
 * scheduling another only when it has called post_quit(). Results and snapshots live in members
 * because the actions outlast the calls that scheduled them.
 */
#include "edit_oracle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "app/shell/alerts.h"
#include "app/program/application_main.h"
#include "app/shell/app_state.h"
#include "app/program/editor_application.h"
#include "app/save/export_command.h"
#include "app/save/save_support.h"
#include "app/headless/tool_setup.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "app_test_support.h"
#include "application_starter.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/command/edit_command.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/node_tree_stream.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "document/tree/tree_check.h"
#include "document/command/undo_history.h"
#include "document/editing/validate_by_parsing.h"
#include "document/writer/doc_writer.h"
#include "libnvlocal/memory_stream.h"
#include "document/tree/visible_positions.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "sgml/compiled_rules.h"
#include "sgml/entity_table.h"
#include "qv_test_paths.h"
// After the document and styles headers: Qt's keyword macros would spoil
// their names.
#include "platform/qt/clock.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/element_range_box.h"
#include "views/layout/layout_box.h"
#include "views/layout/structured_layout.h"
#include "views/layout/structured_layout_dump.h"
#include "views/layout/text_run.h"

namespace oracle {
namespace {

// The manual clock's pace: between typed keys, from input to its checks
// (the loop has taken every message by then), and between steps (more
// than a double click's time, so that two clicks stay two clicks).
constexpr uint32_t kKeyGap = 30;
constexpr uint32_t kSettle = 300;
constexpr uint32_t kStepGap = 1000;
// The document frame's size in the main frame's client area.
constexpr int32_t kFrameWidth = 760;
constexpr int32_t kFrameHeight = 560;

std::string bin_dir() { return std::string(QV_BINARY_DIR) + "/bin"; }

// ---- what the program says ----

std::vector<std::string>& said() {
  // One list serves the whole process. open() empties it before the import and again once the page
  // stands, and redoNext() empties it just before the real save, so alerts raised by the edits
  // themselves fail no check.
  static std::vector<std::string> lines;
  return lines;
}

// The lines come as an array ended by a null pointer; a null array gives the kind alone. The kind
// "info" with the lines "a" and "b" is noted as "info:a|b|".
void note(const char* kind, const char* const* lines) {
  std::string text = std::string(kind) + ":";
  for (; lines && *lines; ++lines) text.append(*lines).append("|");
  said().push_back(text);
}

std::string all_said() {
  std::string text;
  for (const std::string& line : said()) text += line + "\n";
  return text;
}

// Alerts and questions are noted; a question keeps rules checking on
// (its second answer), so that every edit stays valid.
void note_instead_of_asking() {
  app_services().show_error_alert = [](const char* const* lines) { note("error", lines); };
  app_services().show_info_alert = [](const char* const* lines) { note("info", lines); };
  // A question noted here also counts as something said, so one asked during the real save makes
  // checkSaved() fail even though it was answered.
  app_services().ask_want_to_cancel = [](const char* const* lines, const char*, const char*) {
    note("question", lines);
    return 1;
  };
}

// The program is started once and found again by later calls, so every oracle in the process
// shares the same application, settings and main window.
EditorApplication& application() {
  if (app_test::StartedApplication* s = app_test::started_application()) return *s->application;
  app_test::ApplicationSetup setup;
  setup.name = "edit_oracle";
  // finish() takes back the whole script down to the opened page, so the undo history must be able
  // to hold each step from the first one on; hence the large limit. Fonts are named outright
  // because layout sizes, and with them a script's click points, depend on them.
  setup.settings = "rules_path = " + bin_dir() + "\nstyles_path = " + bin_dir() +
                   "\ndefault_font_name = DejaVu Sans\ntag_font_name = DejaVu Sans\n"
                   "undo_limit = 5000\nprompt_for_attrs = no\nmake_backup_file = no\n"
                   "open_market_template_offer =\n";
  // The windows first, as main installs them; the starter adds the rest of
  // the program's wiring.
  setup.beforeStart = install_desktop_shell;
  EditorApplication& app = *app_test::start_application(setup).application;
  // The batch option only kept the splash screen away.
  set_batch_mode(false);
  // The main window is made larger than the document frame of 760 by 560, and the pump lets the
  // resize messages arrive before a page is opened in it.
  win::set_window_pos(main_frame()->window(), win::HWND(), 0, 0, 900, 700, win::SWP_NOZORDER);
  win::test::pump();
  return app;
}

// ---- the tree as a reader sees it ----

// A line with its control characters and bytes beyond ASCII as \xHH.
std::string shown(const std::string& line) {
  // For messages only: a tab shows as \x09 and the byte 0xE9 as \xE9. Without the cast to unsigned
  // char a byte above 0x7F could be negative, fail the range test for the wrong reason and print
  // as a long sign-extended number.
  std::string out;
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
      continue;
    }
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
  }
  return out;
}

// Just the four ASCII blanks. A no-break space (0xA0) is not among them, so reader_text() neither
// folds nor trims it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Elements whose blanks and line ends are content as they stand; elsewhere
// a run of them reads as one blank, as HTML reads it.
bool keeps_blanks(const char* name) {
  // Names are compared exactly, in capitals, and a null name keeps nothing. reader_text() passes
  // the answer down to the children, so a CODE inside a PRE keeps its blanks too.
  for (const char* kept : {"PRE", "LISTING", "XMP", "PLAINTEXT", "TEXTAREA", "SCRIPT", "STYLE"})
    if (name && std::strcmp(name, kept) == 0) return true;
  return false;
}

// A graphical table's own wrappers and cell positions, which the page is
// written without: the live tree reads as the saved page.
bool is_table_wrapper(const char* name) {
  for (const char* wrapper : {"NVTBODY", "COLDEFS", "COLDEF", "ROWS"})
    if (name && std::strcmp(name, wrapper) == 0) return true;
  return false;
}

std::string without_cell_positions(std::string attributes) {
  // Each attribute goes together with one blank beside it. "COLSTART=1 ROWSPAN=2" is found at 0
  // with its blank at 10, so 11 characters go and "ROWSPAN=2" stays. In "A=1 COLSTART=2 B=3" the
  // match starts at the blank at 3, the next blank is at 14, and again 11 go, leaving "A=1 B=3".
  // Searching with the leading blank keeps a longer name that merely ends the same way from
  // matching.
  for (const char* name : {"COLSTART=", "ROWSTART="}) {
    size_t at = attributes.rfind(name, 0) == 0 ? 0 : attributes.find(std::string(" ") + name);
    if (at == std::string::npos) continue;
    size_t end = attributes.find(' ', at + 1);
    attributes.erase(at, end == std::string::npos ? std::string::npos : end - at + (at == 0 ? 1 : 0));
  }
  return attributes;
}

// Declared ahead because the short form below calls it. Callers outside start with the short form,
// which begins in ordinary text where runs of blanks are folded.
void reader_text(const DocNode* node, Document& doc, bool preformatted, std::string& out);

void reader_text(const DocNode* node, Document& doc, std::string& out) { reader_text(node, doc, false, out); }

// Writes one line for each thing a reader meets: "(NAME attributes" where an element opens,
// "-text" for a stretch of text, ")" where it closes. A paragraph holding "one", two blanks and
// "two" gives a line starting "(P", then "-one two", then ")". Two trees with equal output count
// as the same page, even if their nodes are split differently.
void reader_text(const DocNode* node, Document& doc, bool preformatted, std::string& out) {
  const CompiledRules& rules = *doc.rules();
  switch (node->nodeKind()) {
    case NodeKind::Typing:  // a typing run's marker
    case NodeKind::Affix:  // an affix shows generated text
      return;
    case NodeKind::EntityRef: {
      const char* name = doc.entities().nameAt(static_cast<const EntityRefNode*>(node)->entityId());
      out += std::string("&") + (name ? name : "?") + ";";
      return;
    }
    case NodeKind::CharRef:
      out += "&#" + static_cast<const CharRefNode*>(node)->displayText() + ";";
      return;
    default:
      break;
  }
  // A graphical table's parts are elements of the page too.
  bool element = node->nodeKind() == NodeKind::PlainElement || node->nodeKind() == NodeKind::Element ||
                 node->nodeKind() == NodeKind::TablePart;
  // Clearing the flag also drops the closing mark at the end of the function. Being the first
  // branch, it keeps a wrapper from getting the kind line that other nodes below the root get, so
  // nothing of it shows but its content.
  if (element && is_table_wrapper(rules.elementRules().elementName(node->elementId()))) {
    element = false;  // its content stands in its parent
  } else if (element) {
    const char* name = rules.elementRules().elementName(node->elementId());
    preformatted = preformatted || keeps_blanks(name);
    out += "(";
    out += name ? name : "?";
    if (auto* e = dynamic_cast<const ElementNode*>(node))
      out += " " + without_cell_positions(e->attributesText(BuilderAttributeRules(rules.elementRules())));
    out += "\n";
  } else if (node->parent()) {
    out += "<" + std::to_string(node->kind()) + "\n";
  }
  const DocNode* child = node->firstChild();
  const auto* text = node->hasText() ? static_cast<const TextNode*>(node) : nullptr;
  std::string data;
  // Characters and children share one run of positions: a child stands at the position its index()
  // names. For "ab", a child at 2 and then "c", the text "ab" is written at i = 2, the child
  // follows, "c" is gathered at 3, and the extra pass at i = 4, the length, writes it. An empty
  // node makes that last pass alone and writes no text.
  for (uint32_t i = 0; i <= node->length(); ++i) {
    const bool at_child = child && child->index() == i;
    // Marks and affixes are no content: the text around them is one.
    if (at_child && (child->nodeKind() == NodeKind::Typing || child->nodeKind() == NodeKind::Affix)) {
      // Skipped before the flush below, so the gathered text grows on across the marker: "al", a
      // typing marker and "pha" give the one line "-alpha", not two.
      child = child->next();
      continue;
    }
    if (i == node->length() || at_child) {
      // Outside preformatted text blanks at either end of a stretch of text
      // are no content, and blanks alone none at all, as HTML reads them
      // (the reader and the writer keep them their own ways there).
      if (!preformatted || !node->parent()) {
        // Outside preformatted text only ' ' needs looking for, since the end of this loop has
        // already turned each run of tabs, line ends and blanks into a single one. Text of blanks
        // alone becomes empty and gets no line.
        const size_t first = data.find_first_not_of(' ');
        data = first == std::string::npos ? std::string() : data.substr(first, data.find_last_not_of(' ') - first + 1);
      }
      if (!data.empty()) out += "-" + data + "\n";
      data.clear();
    }
    if (i == node->length()) break;
    if (at_child) {
      reader_text(child, doc, preformatted, out);
      child = child->next();
      continue;
    }
    // Line ends as one form: the reader and the editor keep them their
    // own ways.
    const char c = text ? text->text().at(i) : '\0';
    // A '\r' has been added as '\n' by the last statement of the loop, so the second half of a
    // "\r\n" pair must not add another. Two '\n' in a row both stay, because the raw character
    // before the second is no '\r'. Where blanks are folded the data ends in ' ' instead, and the
    // folding below takes care of the pair.
    if (c == '\n' && !data.empty() && data.back() == '\n' && i > 0 && text->text().at(i - 1) == '\r') continue;
    if (!text) continue;
    if (!preformatted && is_blank(c)) {
      if (data.empty() || data.back() != ' ') data += ' ';
      continue;
    }
    data += c == '\r' ? '\n' : c;
  }
  if (element) out += ")\n";
}

// Element names come from the document's rules, so a document without rules reads as an empty
// text.
std::string reader_tree(Document& doc) {
  std::string out;
  if (doc.rules()) reader_text(doc.root(), doc, out);
  return out;
}

// Every node as its kind, offset, flags and length, one a line: where two
// trees part when their reader's texts agree.
std::string node_lines(const DocNode* root) {
  // Leaves out the same things as tree_bytes(): the changed flag and the length of an affix, whose
  // text the window generates. Otherwise a failure message could point at a difference that did
  // not cause the failure.
  std::string out;
  for (const DocNode* n = root; n; n = n->nextInTree()) {
    int depth = 0;
    for (const DocNode* p = n->parent(); p; p = p->parent()) ++depth;
    char line[96];
    std::snprintf(line, sizeof line, "%*skind %d at %u flags %04X length %u", 2 * depth, "", n->kind(), n->index(),
                  n->flags() & ~node_flag::kChanged, n->nodeKind() == NodeKind::Affix ? 0 : n->length());
    out += std::string(line) + "\n";
  }
  return out;
}

// The tree's stored bytes, without what belongs to the window rather than
// the document: the marks saving clears (each node's "changed since
// written" flag; saving is no edit that undo takes back) and the text the
// window generates into affixes (a bullet's affix, say, is made with text
// and later rebuilt without it, its picture showing instead).
std::string tree_bytes(DocNode* root) {
  // The live tree itself is altered for the write and put back after it. The lists hold plain node
  // pointers, so nothing between here and the restoring loops may add or remove nodes.
  std::vector<std::pair<DocNode*, uint16_t>> flags;
  std::vector<std::pair<AffixNode*, std::string>> affixes;
  for (DocNode* n = root; n; n = n->nextInTree()) {
    flags.emplace_back(n, n->flags());
    n->setFlags(static_cast<uint16_t>(n->flags() & ~node_flag::kChanged));
    if (n->nodeKind() != NodeKind::Affix) continue;
    auto* affix = static_cast<AffixNode*>(n);
    affixes.emplace_back(affix, affix->text() ? affix->text() : "");
    affix->setText("");
  }
  FileStream out(std::tmpfile(), "tree", ObjectStream::CreateUpdateBinary);
  // A failed write is caught and its pending failure cleared, so that control still reaches the
  // two loops that restore flags and affix texts. The result is looked at only after them; an
  // early return here would leave the open page stripped.
  bool ok = catch_frame([&] { write_subtree(root, out, nullptr); }, [] { set_pending_failure(nullptr); });
  for (auto& [node, bits] : flags) node->setFlags(bits);
  for (auto& [affix, text] : affixes) affix->setText(text.c_str());
  if (!ok) return "unwritable";
  std::FILE* f = out.file();
  std::fflush(f);
  std::fseek(f, 0, SEEK_END);
  // The string is sized from the file's end position and then cut to what fread() really
  // delivered, so a short read leaves no padding of zero bytes to compare.
  std::string bytes(static_cast<size_t>(std::ftell(f)), '\0');
  std::fseek(f, 0, SEEK_SET);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  return bytes;
}

// The first line where two texts part, with a line of context.
std::string first_difference(const std::string& got, const std::string& want, const char* gotName = "live",
                             const char* wantName = "fresh") {
  std::istringstream a(got), b(want);
  std::string la, lb, previous;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) return {};
    if (!more_a) la = "(end)";
    if (!more_b) lb = "(end)";
    if (la != lb) {
      std::string out = "line " + std::to_string(n) + " after |" + shown(previous) + "|\n  " + gotName + ": " +
                        shown(la) + "\n  " + wantName + ": " + shown(lb);
      // A few lines more of each, to see what went astray.
      for (int more = 0; more < 4; ++more) {
        std::string na, nb;
        const bool ga = static_cast<bool>(std::getline(a, na));
        const bool gb = static_cast<bool>(std::getline(b, nb));
        if (!ga && !gb) break;
        out += "\n  " + std::string(gotName) + "+" + std::to_string(more + 1) + ": " + shown(na) + "\n  " + wantName +
               "+" + std::to_string(more + 1) + ": " + shown(nb);
      }
      return out;
    }
    previous = la;
  }
}

// ---- keys ----

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

// Handles the steps that are one key press. Clicks, drags and typed text are played elsewhere in
// play() and fall through to the unknown key. Shift+Tab is sent as Backtab because that is the key
// Qt reports for it.
Key key_of(StepKind kind) {
  switch (kind) {
    case StepKind::kEnter:
      return {Qt::Key_Return, Qt::NoModifier};
    case StepKind::kBackspace:
      return {Qt::Key_Backspace, Qt::NoModifier};
    case StepKind::kDelete:
      return {Qt::Key_Delete, Qt::NoModifier};
    case StepKind::kTab:
      return {Qt::Key_Tab, Qt::NoModifier};
    case StepKind::kShiftTab:
      return {Qt::Key_Backtab, Qt::ShiftModifier};
    case StepKind::kLeft:
      return {Qt::Key_Left, Qt::NoModifier};
    case StepKind::kRight:
      return {Qt::Key_Right, Qt::NoModifier};
    case StepKind::kUp:
      return {Qt::Key_Up, Qt::NoModifier};
    case StepKind::kDown:
      return {Qt::Key_Down, Qt::NoModifier};
    case StepKind::kHome:
      return {Qt::Key_Home, Qt::NoModifier};
    case StepKind::kEnd:
      return {Qt::Key_End, Qt::NoModifier};
    case StepKind::kSelectAll:
      return {Qt::Key_A, Qt::ControlModifier};
    case StepKind::kUndo:
      return {Qt::Key_Z, Qt::ControlModifier};
    case StepKind::kRedo:
      return {Qt::Key_Y, Qt::ControlModifier};
    case StepKind::kClick:
    case StepKind::kDrag:
    case StepKind::kType:
      break;
  }
  return {Qt::Key_unknown, Qt::NoModifier};
}

// A character of code page 1252 typed as a person types it.
void type_character(win::HWND target, char c) {
  const auto byte = static_cast<unsigned char>(c);
  // The key code and the text travel together: the code names the key pressed, and the text
  // carries the character with its case. So 'c' goes out as Key_A + 2 without a modifier, and 'C'
  // as the same key with Shift.
  const QString text = QString::fromLatin1(&c, 1);
  if (byte >= 'a' && byte <= 'z') return win::test::key_click(target, Qt::Key(Qt::Key_A + (byte - 'a')), {}, text);
  if (byte >= 'A' && byte <= 'Z')
    return win::test::key_click(target, Qt::Key(Qt::Key_A + (byte - 'A')), Qt::ShiftModifier, text);
  switch (c) {
    case ' ':
      return win::test::key_click(target, Qt::Key_Space, {}, text);
    case '"':
      return win::test::key_click(target, Qt::Key_QuoteDbl, Qt::ShiftModifier, text);
    case '&':
      return win::test::key_click(target, Qt::Key_Ampersand, Qt::ShiftModifier, text);
    case '<':
      return win::test::key_click(target, Qt::Key_Less, Qt::ShiftModifier, text);
    // Qt's codes for printable ASCII keys are the characters' own codes, so '1' (0x31) is
    // Qt::Key_1 as it stands. For accented letters Qt names the capital: 0xE9 is turned into 0xC9,
    // which is Qt::Key_Eacute.
    default:
      // Letters beyond ASCII come with their Qt key (Latin-1 codes).
      return win::test::key_click(target, Qt::Key(byte >= 0xC0 ? QChar(byte).toUpper().unicode() : byte), {}, text);
  }
}

}  // namespace

fs::path test_folder() {
  // The program must be started first: the folder belongs to the started application, and there is
  // none to ask before that.
  application();
  return app_test::started_application()->folder;
}

EditOracle::EditOracle() { application(); }

EditOracle::~EditOracle() { close(); }

// Opens the page just to read the size of its pane, so a script's points can be chosen within it.
// The size is 0 by 0 when opening fails, and close() runs either way because open() can fail with
// a window already up.
bool EditOracle::measurePane(const fs::path& page, int32_t& width, int32_t& height) {
  std::string why;
  const bool opened = open(page, why);
  width = opened ? canvas_->width() : 0;
  height = opened ? canvas_->height() : 0;
  close();
  return opened;
}

// Null when no page is open or the pane shows some other kind of layout. checkLayout() reports
// that case; the checks after it use the result without testing it again.
StructuredLayout* EditOracle::liveLayout() const {
  return canvas_ ? dynamic_cast<StructuredLayout*>(canvas_->layout()) : nullptr;
}

bool EditOracle::open(const fs::path& page, std::string& why) {
  // An oracle holds one page at a time, so an earlier window is closed before its copy on disk is
  // replaced.
  close();
  EditorApplication& app = application();
  note_instead_of_asking();
  said().clear();
  file_ = test_folder() / page.filename();
  // The editor works on a copy, which the save at the end of a run overwrites, so the page handed
  // in stays as it was. The old copy is removed first because copy_file() fails when its target
  // exists.
  fs::remove(file_);
  fs::copy_file(page, file_);
  // Every run's pane has the same size, so that a script's points replay.
  ViewWindow::setPendingRect(win::RECT{0, 0, kFrameWidth, kFrameHeight});
  CommandRequest request(cmd::kImport);
  request.setStringArg(file_.c_str());
  if (!dispatch_command(CommandContext::chainHead(), request)) {
    why = "the page was not imported: " + all_said();
    return false;
  }
  window_ = dynamic_cast<DocView*>(app.findDocumentByPath(file_.c_str()));
  canvas_ = window_ ? dynamic_cast<EditCanvas*>(window_->mainView()) : nullptr;
  if (!canvas_) {
    why = "the page has no editing pane";
    return false;
  }
  // Steps send their keys to whichever window has the focus, so the editing pane must have it
  // before the first one is played.
  win::set_focus(canvas_->drawWindow());
  win::test::pump();
  // Taken after the pump, when opening has done its own work on the tree, and before any step. The
  // bytes decide later whether undoing gave the page back; the node lines and the reader's text
  // only serve to say where it went wrong.
  original_ = tree_bytes(window_->document()->root());
  originalNodes_ = node_lines(window_->document()->root());
  originalText_ = reader_tree(*window_->document());
  said().clear();
  if (!liveLayout()) {
    why = "the page has no structured layout";
    return false;
  }
  // An index anchor at every node, so that every edit meets anchors near it.
  liveLayout()->anchors().setSpacing(0);
  canvas_->relayout(false);
  win::test::pump();
  return true;
}

// May be called when nothing is open, as the destructor does after a finished run. The typing run
// is ended first, and the change count is set to zero so that the window closes as an unchanged
// page; the final pump lets the closing messages arrive before anything else happens.
void EditOracle::close() {
  if (!window_) return;
  window_->endTyping();
  window_->setChangeCount(0);
  if (auto* app = dynamic_cast<KwApplication*>(the_application())) app->closeDocumentWindow(window_);
  window_ = nullptr;
  canvas_ = nullptr;
  win::test::pump();
}

// The time counts from the current tick, not from when the last action was due. Actions capture
// the oracle, so it has to live until the event loop has ended.
void EditOracle::after(uint32_t ms, std::function<void()> action) {
  win::test::schedule(win::get_tick_count() + ms, std::move(action));
}

// Returns how many milliseconds from now the last input of the step falls, so the caller can time
// its check. Typing "abc" schedules keys at 30, 60 and 90 and returns 90, which puts the check at
// 390; clicks, drags and single keys happen at once and return 0.
uint32_t EditOracle::play(const Step& step) {
  win::HWND pane = canvas_->drawWindow();
  switch (step.kind) {
    case StepKind::kClick:
      win::test::mouse_click(pane, {step.x, step.y});
      return 0;
    case StepKind::kDrag:
      win::test::mouse_press(pane, {step.x, step.y});
      win::test::mouse_move(pane, {(step.x + step.x2) / 2, (step.y + step.y2) / 2});
      win::test::mouse_move(pane, {step.x2, step.y2});
      win::test::mouse_release(pane, {step.x2, step.y2});
      return 0;
    case StepKind::kType: {
      // One key after the other, as a person types.
      uint32_t at = 0;
      // The focus is looked up when each key falls due, not when it is scheduled, since an earlier
      // key may have moved it.
      for (char c : step.text) after(at += kKeyGap, [c] { type_character(win::get_focus(), c); });
      return at;
    }
    default: {
      const Key key = key_of(step.kind);
      win::test::key_click(win::get_focus(), key.key, key.modifiers);
      return 0;
    }
  }
}

// Gathers what can only be known before the step is played: the page as it reads, whether typing
// is allowed, and where a click ought to land.
EditOracle::Before EditOracle::noteBefore(const Step& step) {
  Before before;
  Document& doc = *window_->document();
  before.tree = reader_tree(doc);
  const DocLocation& s = window_->selection();
  // A first character that is a blank is left out because the reader's text folds and trims
  // blanks, so a blank could be typed properly and still leave that text unchanged.
  if (step.kind == StepKind::kType && s.isCaret() && !step.text.empty() && step.text[0] != ' ')
    before.typingAllowed = window_->canTypeAt(s, static_cast<unsigned char>(step.text[0])) &&
                           !window_->isReadOnlyAt(&s);
  if (step.kind == StepKind::kClick) {
    StructuredLayout* live = liveLayout();
    window_->fillLayoutContext(context_, canvas_);
    // The expected place of a click comes from a layout built anew, started at the live window's
    // index and filled to its height, so a stale live layout cannot vouch for itself. The step's
    // point is in pane coordinates, hence the origin added below.
    StructuredLayout fresh(&context_, doc.root());
    fresh.rebuild();
    fresh.moveToIndex(live->startIndex());
    fresh.extendDown(std::max(live->height(), 1));
    bool atLineStart = false;
    before.hitCode = fresh.hitTest(step.x + canvas_->originX(), step.y + canvas_->originY(), before.hitNode,
                                   before.hitOffset, atLineStart)
                         .code;
  }
  return before;
}

namespace {

// Where the window starts and each of its boxes starts, against their
// indexes counted from the layout's root; the same inside every table
// cell of the window.
std::string window_places(const StructuredLayout& layout, const std::string& where) {
  // comparePositions() counts how far a place lies from the layout's root. The boxes must follow
  // each other without gap or overlap: with a start index of 10 and lengths 4 and 6, they have to
  // begin at 10 and 14. An edit whose length was not carried into the layout shows up as the first
  // box that is off.
  DocNode* root = layout.root();
  const DocPosition start = layout.start();
  const int64_t first = comparePositions(root, 0, start.node, start.offset);
  if (first != layout.startIndex())
    return "the window start" + where + " lies at index " + std::to_string(first) + ", not at its index " +
           std::to_string(layout.startIndex());
  int32_t index = layout.startIndex();
  for (const BoxEntry& entry : layout.boxes()) {
    const int64_t at = comparePositions(root, 0, entry.box->node, static_cast<uint32_t>(entry.box->offset));
    if (at != index)
      return "the box at index " + std::to_string(index) + where + " starts at index " + std::to_string(at);
    index += entry.length;
    if (!entry.table) continue;
    const auto& rows = static_cast<const ElementRangeBox&>(*entry.box);
    for (DocNode* row = rows.firstRow(); row; row = row->nextVisibleSibling()) {
      for (DocNode* cell = row->firstVisibleChild(); cell; cell = cell->nextVisibleSibling())
        if (auto* nested = dynamic_cast<StructuredLayout*>(ElementRangeBox::cellLayout(cell)))
          if (std::string fault = window_places(*nested, where + " in a table cell"); !fault.empty()) return fault;
      // A box covers the rows from firstRow() to lastRow(), which need not be the end of the
      // table, so the walk stops there instead of going on through the siblings.
      if (row == rows.lastRow()) break;
    }
  }
  return {};
}

}  // namespace

// Goes from the coarse to the fine: the live window's places against the tree, the index anchors,
// the segment lengths against a fresh layout, and last the full dump of boxes. The first mismatch
// is returned, so a message names the cause nearest the root rather than the many drawing
// differences that follow from it.
std::string EditOracle::checkLayout() {
  StructuredLayout* live = liveLayout();
  if (!live) return "the pane lost its structured layout";
  DocNode* root = window_->document()->root();
  std::ostringstream shown;
  dump_structured_layout(*live, shown);
  const int32_t startIndex = live->startIndex();
  const int32_t endIndex = live->endIndex();
  const std::vector<int32_t> segments = live->segments().lengths();
  if (std::string fault = window_places(*live, ""); !fault.empty()) return fault;
  if (!live->anchors().check(root)) return "an index anchor of the layout is not its place's count from the root";

  window_->fillLayoutContext(context_, canvas_);
  StructuredLayout fresh(&context_, root);
  fresh.rebuild();
  const std::vector<int32_t> expected = fresh.segments().lengths();
  // With live lengths 5 3 4 and fresh ones 5 3 6 the message names segment 2 at index 8, the sum
  // of the lengths that agreed. A list that ends early shows "none" on its side.
  if (segments != expected) {
    size_t i = 0;
    int32_t first = 0;
    while (i < segments.size() && i < expected.size() && segments[i] == expected[i]) first += segments[i++];
    return "the segments part at segment " + std::to_string(i) + " (index " + std::to_string(first) + "): live " +
           (i < segments.size() ? std::to_string(segments[i]) : "none") + ", fresh " +
           (i < expected.size() ? std::to_string(expected[i]) : "none") + " positions; " +
           std::to_string(segments.size()) + " against " + std::to_string(expected.size()) + " segments";
  }
  // The fresh window is brought to the same stretch of the page, growing a little at a time until
  // it reaches the live end. An extension that adds nothing means there is no more to lay out, and
  // without that test the loop would not end.
  fresh.moveToIndex(startIndex);
  while (fresh.endIndex() < endIndex) {
    const int32_t was = fresh.endIndex();
    fresh.extendDown(1);
    if (fresh.endIndex() == was) break;
  }
  std::ostringstream again;
  dump_structured_layout(fresh, again);
  // Told apart from other differences because the dump would show it only as boxes that do not
  // match. The fresh layout did not keep the index it was asked for, which means it is no place
  // where a window can start.
  if (fresh.startIndex() != startIndex)
    return "the window starts at " + std::to_string(startIndex) + ", inside a segment (fresh: " +
           std::to_string(fresh.startIndex()) + ")";
  if (std::string d = first_difference(shown.str(), again.str()); !d.empty()) return "the layout differs at " + d;
  return {};
}

// Needs a live layout, so it runs after checkLayout() has found one. A selected range draws no
// caret and passes.
std::string EditOracle::checkCaret() {
  const DocLocation& s = window_->selection();
  if (!s.isCaret()) return {};
  StructuredLayout* live = liveLayout();
  const bool bias = s.activeEnd() == 0;
  const auto offset = static_cast<int32_t>(s.start());
  if (live->compareWithWindow(s.node(), offset, bias) != 0)
    return "the caret at offset " + std::to_string(offset) + " (index " +
           std::to_string(live->indexOf(s.node(), offset)) + ", bias " + std::to_string(bias) +
           ") lies outside the laid-out window " + std::to_string(live->startIndex()) + "-" +
           std::to_string(live->endIndex()) + " of " + std::to_string(live->extent()) + " height " + std::to_string(live->height()) + " pane " + std::to_string(canvas_->height()) + " origin " + std::to_string(canvas_->originY()) + " segs " + [&]{ std::string o; for (int32_t x : live->segments().lengths()) o += std::to_string(x) + " "; return o; }();
  std::vector<win::POINT> polygon;
  canvas_->caretPolygon(s, polygon);
  if (polygon.size() != 5) return "no caret is drawn";
  window_->fillLayoutContext(context_, canvas_);
  StructuredLayout fresh(&context_, window_->document()->root());
  fresh.rebuild();
  fresh.moveToIndex(live->startIndex());
  fresh.extendDown(std::max(live->height(), 1));
  int32_t x = 0, y = 0, h = 0;
  fresh.caretBox(s.node(), offset, bias, x, y, h);
  // caretBox() gives the bottom of the caret and its height, while the polygon holds the top in
  // point 0 and the bottom in point 3. With y = 120 and h = 16 the points must lie at 104 and 120.
  if (polygon[0].x != x || polygon[0].y != y - h || polygon[3].y != y)
    return "the caret is drawn at " + std::to_string(polygon[0].x) + "," + std::to_string(polygon[3].y) +
           " (height " + std::to_string(polygon[3].y - polygon[0].y) + "), a fresh layout puts it at " +
           std::to_string(x) + "," + std::to_string(y) + " (height " + std::to_string(h) + ")";
  return {};
}

std::string EditOracle::checkClick(const Before& before) {
  // Only a hit on text has one right place for the caret. Clicks on anything else pass whatever
  // selection they leave.
  if (before.hitCode != kHitText || !before.hitNode) return {};
  const DocLocation& s = window_->selection();
  if (s.isCaret() && s.node() == before.hitNode && static_cast<int32_t>(s.start()) == before.hitOffset) return {};
  return "the click on text did not place the caret at offset " + std::to_string(before.hitOffset) +
         " of the hit node (the selection is " + std::to_string(s.start()) + "-" + std::to_string(s.end()) +
         (s.node() == before.hitNode ? " in it)" : " in another node)");
}

std::string EditOracle::checkTyping(const Step& step, const Before& before) {
  // Judges just one failure: typing that was allowed at the caret before the step and left the
  // page reading the same. Text that was refused, or typed over a range, is not looked at here.
  if (step.kind != StepKind::kType || !before.typingAllowed) return {};
  if (reader_tree(*window_->document()) != before.tree) return {};
  return "the typed text was allowed at the caret but the document did not change";
}

std::string EditOracle::checkSaved() {
  if (!said().empty()) return "saving said:\n" + all_said();
  if (window_->changeCount() != 0) return "the page is still changed after saving";
  // Reads the file from disk rather than the window's text, so the writing itself is covered. A
  // failure left pending by the import is cleared, so that it does not carry over into whatever
  // runs next.
  std::unique_ptr<Document> back = import_page_bytes(app_test::read_file(file_));
  set_pending_failure(nullptr);
  if (!back) return "the saved page cannot be read back";
  const std::string saved = reader_tree(*back);
  const std::string live = reader_tree(*window_->document());
  if (std::string d = first_difference(live, saved, "live", "saved"); !d.empty()) return "the saved page reads back otherwise at " + d;
  return {};
}

namespace {

// The page text the save writes, made as the save makes it but without
// committing the undo history.
class PageText : public HtmlSaveCommand {
 public:
  explicit PageText(DocView* window) : HtmlSaveCommand(cmd::kSave, window) {}
  std::string text() {
    std::unique_ptr<DocWriter> writer = makeWriter();
    if (!writer) return {};
    MemoryStream out(4096);
    writer->writeTo(out);
    return std::string(out.data(), out.length());
  }
};

}  // namespace

// Stands in for a save during the script: a real one commits the undo history, which the end of
// the run still needs whole. The markup must first validate by parsing, then the text that would
// be written must read back as the page in the window.
std::string EditOracle::checkPageText() {
  Document& doc = *window_->document();
  bool success = false;
  ValidationRun run;
  run.whole = true;
  run.noAmpersand = true;
  std::unique_ptr<DocWriter> error = validate_by_parsing(doc, success, run);
  set_pending_failure(nullptr);
  if (error || !success) {
    std::string where;
    if (error && error->node()) {
      DocNode* at = error->node();
      const char* name = doc.rules() && at->elementId() >= 0 ? doc.rules()->elementRules().elementName(at->elementId())
                                                              : nullptr;
      where = std::string(" (the first error in ") + (name ? name : "kind " + std::to_string(at->kind())) +
              " at " + std::to_string(error->start()) + ")";
    }
    return "the page would not save: its markup is invalid" + where;
  }
  auto* page = new PageText(window_);
  std::string text;
  catch_frame([&] { text = page->text(); }, [] { set_pending_failure(nullptr); });
  // Let go after catch_frame(), so the command is released whether or not writing the text failed.
  // A failed write leaves the text empty and is judged by the reading back below.
  page->release();
  std::unique_ptr<Document> back = import_page_bytes(text);
  set_pending_failure(nullptr);
  if (!back) return "the page text cannot be read back";
  if (std::string d = first_difference(reader_tree(doc), reader_tree(*back), "live", "saved"); !d.empty())
    return "the page text reads back otherwise at " + d;
  return {};
}

namespace {

// A node's affixes stand first (its prefix) and last (its suffix), one of
// each; any other is stale and shows its text or bullet in the wrong place.
std::string stale_affix(DocNode* root) {
  for (DocNode* n = root; n; n = n->nextInTree()) {
    int prefixes = 0, suffixes = 0;
    for (DocNode* c = n->firstChild(); c; c = c->next()) {
      if (c->nodeKind() != NodeKind::Affix) continue;
      const bool prefix = static_cast<AffixNode*>(c)->isPrefix();
      (prefix ? prefixes : suffixes) += 1;
      if (prefix ? c->previous() != nullptr : c->next() != nullptr)
        return std::string("a ") + (prefix ? "prefix" : "suffix") + " affix stands at offset " +
               std::to_string(c->index()) + " of its node, amid the content:\n" + node_lines(n);
    }
    if (prefixes > 1 || suffixes > 1) return "a node has more than one prefix or suffix affix";
  }
  return {};
}

}  // namespace

// The order matters. The tree comes first because everything after it walks the tree, then the
// selection because the caret check uses its node and offsets, then the layout because the caret
// is looked up in it.
std::string EditOracle::check(const Step& step, const Before& before) {
  if (std::string fault = check_tree(window_->document()->root()); !fault.empty()) return "the tree: " + fault;
  if (std::string fault = stale_affix(window_->document()->root()); !fault.empty()) return fault;
  const DocLocation& s = window_->selection();
  if (!s.node() || s.start() > s.end() || s.end() > s.node()->length())
    return "the selection " + std::to_string(s.start()) + "-" + std::to_string(s.end()) + " lies outside its node of " +
           std::to_string(s.node() ? s.node()->length() : 0) + " positions";
  if (std::string fault = checkLayout(); !fault.empty()) return fault;
  if (std::string fault = checkCaret(); !fault.empty()) return fault;
  if (step.kind == StepKind::kClick)
    if (std::string fault = checkClick(before); !fault.empty()) return fault;
  return checkTyping(step, before);
}

std::string EditOracle::checkValid() {
  // Hands the file on disk to a separate parser program, so the page must have been saved before.
  // Any error output counts as a fault, even with an exit code of 0.
  app_test::ProgramRun run = app_test::run_tool(
      test_folder(), bin_dir(), {bin_dir() + "/esis", "-d", "qvapp4.dcl", "-m", "validate.map", file_.string()});
  if (run.exit_code != 0 || !run.err.empty()) return "the saved page is not valid:\n" + run.err;
  return {};
}

// Ends the run: callers return right after it and schedule nothing more. The step is -1 for a
// fault on opening, the index counted from 0 for a step, and the number of steps for the undo,
// redo and save that follow them.
void EditOracle::fail(int step, const std::string& message) {
  outcome_.passed = false;
  outcome_.step = step;
  outcome_.message = message;
  post_quit(1);
}

// Starting at the index past the last step moves on to finish(), so an empty script goes straight
// there. The state is noted before the step is played, and the check waits until the last key is
// due plus the settling time.
void EditOracle::startStep(size_t i) {
  if (i == steps_.size()) return finish();
  const Step& step = steps_[i];
  // Each step as it is played: a run that crashes still shows its script.
  std::fprintf(stderr, "oracle %s step %zu: %s\n", page_.c_str(), i + 1, step_line(step).c_str());
  before_ = noteBefore(step);
  const uint32_t typing = play(step);
  after(typing + kSettle, [this, i] { checkStep(i); });
}

void EditOracle::checkStep(size_t i) {
  const int at = static_cast<int>(i);
  if (std::string fault = check(steps_[i], before_); !fault.empty()) return fail(at, fault);
  // With saveEvery = 3 and 7 steps the page text is checked after steps 3, 6 and 7. A value below
  // 1 is taken as 1, which checks after each step and avoids a division by zero.
  const bool save = (i + 1) % static_cast<size_t>(std::max(options_.saveEvery, 1)) == 0 || i + 1 == steps_.size();
  if (save)
    if (std::string fault = checkPageText(); !fault.empty()) return fail(at, fault);
  after(kStepGap, [this, i] { startStep(i + 1); });
}

void EditOracle::finish() {
  // The tree as the edits left it, with a typing run closed as the first
  // undo closes it.
  window_->endTyping();
  final_ = tree_bytes(window_->document()->root());
  // Redoing gives back what the undos below take, no more: steps the
  // sequence undid itself stay undone.
  redoTarget_ = window_->history().redoCount();
  finalNodes_ = node_lines(window_->document()->root());
  finalText_ = reader_tree(*window_->document());
  // Five presses more than there are steps: 12 steps allow 17. The bound ends the run with a
  // message if a press takes nothing back.
  undoNext(window_->history().undoCount() + 5);
}

// Presses Ctrl+Z once and schedules itself again, so each undo goes through the real key handling
// and settles before the next. Once the history is empty it falls through to the comparison with
// the opened page.
void EditOracle::undoNext(int left) {
  const int end = static_cast<int>(steps_.size());
  UndoHistory& history = window_->history();
  if (history.undoCount() > 0 && left > 0) {
    win::test::key_click(win::get_focus(), Qt::Key_Z, Qt::ControlModifier);
    return after(kSettle, [this, left] { undoNext(left - 1); });
  }
  if (history.undoCount() > 0)
    return fail(end, "Ctrl+Z left " + std::to_string(history.undoCount()) + " steps not undone");
  if (tree_bytes(window_->document()->root()) != original_) {
    std::string d = first_difference(reader_tree(*window_->document()), originalText_, "now", "original");
    // The bytes differ but the page reads the same, so the difference lies in how the nodes are
    // split, placed or flagged; the node lines show which one.
    if (d.empty()) d = first_difference(node_lines(window_->document()->root()), originalNodes_, "now", "original");
    return fail(end, "undoing everything does not give the original tree" + (d.empty() ? std::string() : " at " + d));
  }
  if (std::string fault = checkLayout(); !fault.empty()) return fail(end, "after undoing everything: " + fault);
  // Undoing has added its steps to those that could already be redone. With 2 redoable at finish()
  // and 12 undone there are now 14, so 14 - 2 + 5 allows 17 presses for 12 steps.
  redoNext(history.redoCount() - redoTarget_ + 5);
}

// Works as undoNext() does but stops at the redo count noted in finish(). If the presses run out
// before that, the comparison of the bytes below reports it.
void EditOracle::redoNext(int left) {
  const int end = static_cast<int>(steps_.size());
  UndoHistory& history = window_->history();
  if (history.redoCount() > redoTarget_ && left > 0) {
    win::test::key_click(win::get_focus(), Qt::Key_Y, Qt::ControlModifier);
    return after(kSettle, [this, left] { redoNext(left - 1); });
  }
  if (tree_bytes(window_->document()->root()) != final_) {
    std::string d = first_difference(reader_tree(*window_->document()), finalText_, "now", "edited");
    if (d.empty()) d = first_difference(node_lines(window_->document()->root()), finalNodes_, "now", "edited");
    return fail(end, "redoing everything does not give the edited tree" + (d.empty() ? std::string() : " at " + d));
  }
  if (std::string fault = checkLayout(); !fault.empty()) return fail(end, "after redoing everything: " + fault);
  // The real save, which commits the history: last.
  said().clear();
  win::test::key_click(win::get_focus(), Qt::Key_S, Qt::ControlModifier);
  // The reading back comes before the outside parser because its message says where the page
  // differs. Success writes nothing to the outcome; it keeps the value run() gave it.
  after(kSettle, [this, end] {
    if (std::string fault = checkSaved(); !fault.empty()) return fail(end, fault);
    if (std::string fault = checkValid(); !fault.empty()) return fail(end, fault);
    post_quit(0);
  });
}

Outcome EditOracle::run(const fs::path& page, const std::vector<Step>& steps, const RunOptions& options) {
  // The arguments are copied into members because the scheduled actions read them from the event
  // loop.
  outcome_ = Outcome{};
  page_ = page.filename().string();
  steps_ = steps;
  options_ = options;
  // Must stand before the page is opened and last until the run is over, since after() and the
  // double-click timing go by its ticks.
  win::test::ManualClock clock(100000);
  std::string why;
  // No event loop is entered on failure. A window that did come up without a usable pane stays in
  // window_ until the next open() or the destructor closes it.
  if (!open(page, why)) {
    outcome_.passed = false;
    outcome_.message = why;
    return outcome_;
  }
  after(kSettle, [this] {
    if (std::string fault = checkLayout(); !fault.empty()) return fail(-1, "on opening: " + fault);
    startStep(0);
  });
  // Whatever keeps the run from ending must not hang the test.
  after(static_cast<uint32_t>(steps.size() + 10) * 20000, [this] { fail(static_cast<int>(steps_.size()), "the run did not end"); });
  // Comes back once an action calls post_quit(): a fault, the checks after the last save, or the
  // time limit just scheduled. For 5 steps that limit is (5 + 10) * 20000 = 300000 milliseconds of
  // the manual clock.
  run_event_loop(&application());
  close();
  return outcome_;
}

}  // namespace oracle
