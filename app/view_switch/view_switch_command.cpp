/*
 * Writes a structured document out as HTML and opens the text in a markup window with the same
 * stretch selected. switchToSource puts two marker instructions around the selection, writes the
 * document, takes the markers out again and restores the selection, all inside one update of the
 * window. The markers are then cut from the written text, which turns their places into offsets
 * for the new window. Last, the two windows are joined as an undo pair. The markers must be
 * removed on every way out, including a failed write.
 */
#include "app/view_switch/view_switch_command.h"

#include <optional>
#include <vector>

#include "app/shell/document_windows.h"
#include "app/save/save_support.h"
#include "app/view_switch/view_switch_pair.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/undo_history.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/node_path.h"
#include "document/tree/watched_location.h"
#include "document/writer/doc_writer_html.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_source_doc_view.h"

namespace {

constexpr char kStartMarker[] = "<?NV_XML.SELSTART?>";
constexpr char kEndMarker[] = "<?NV_XML.SELEND?>";
// Line ends of the written markup: one carriage return, as text is held.
constexpr int kLineEndsAsHeld = 2;

// Where the markers can go: the selection while its container takes
// elements, else a caret just after the node in its parent, tried up to
// the root.
struct MarkerPlace {
  DocNode* node = nullptr;
  uint32_t start = 0;
  uint32_t end = 0;
};

std::optional<MarkerPlace> marker_place(DocView& window) {
  // The checker is asked about one place at a time. If a node at index 2 cannot hold the markers,
  // the next try is the caret 3 to 3 in its parent, so the markers then enclose nothing. When the
  // root refuses too, there is no place.
  RulesChecker& checker = window.document()->rulesChecker();
  const DocLocation& selection = window.selection();
  MarkerPlace place{selection.node(), selection.start(), selection.end()};
  while (place.node) {
    checker.setSelection(place.node, place.start, place.end);
    if (checker.containerTakesElements()) return place;
    DocNode* parent = place.node->parent();
    if (!parent) break;
    uint32_t after = place.node->index() + 1;
    place = MarkerPlace{parent, after, after};
  }
  return std::nullopt;
}

void paste_marker(DocView& window, const DocLocation& at, const char* marker) {
  // The paste goes in at the window's selection, so the selection is moved first; switchToSource
  // restores it afterwards.
  window.setSelection(at);
  CommandRequest request(cmd::kSemiForcePaste);
  request.setStringArg(marker);
  dispatch_command(&window, request);
}

// The selection as a path from the root, which outlives the nodes that the
// markers' pastes and their undo replace.
struct SelectionAddress {
  NodeAddress node;
  uint32_t start = 0;
  uint32_t end = 0;

  explicit SelectionAddress(const DocLocation& at) : node(at.node()), start(at.start()), end(at.end()) {}
  void restore(DocView& window) const {
    // The path is looked up in the tree as it is now. If it leads to no node, the window's
    // selection is left alone.
    DocNode* found = node.resolve(window.document()->root());
    if (found) window.setSelectionAt(found, start, end);
  }
};

// Puts the markers in inside a command group of the window's history and
// answers the group's history (null when none went in).
UndoHistory* insert_markers(DocView& window) {
  std::optional<MarkerPlace> place = marker_place(window);
  if (!place) return nullptr;
  UndoHistory* group = window.beginCommandGroup(INT32_MAX);
  // The end marker goes in first because place->end is a plain offset: for a selection of 2 to 5,
  // a marker pasted at 2 would leave the 5 pointing at the wrong spot. The start is held as a
  // watched location, so it follows whatever the first paste does to the nodes.
  WatchedLocation start(place->node, place->start, place->start);
  paste_marker(window, DocLocation(place->node, place->end, place->end), kEndMarker);
  paste_marker(window, *start, kStartMarker);
  return group;
}

// Undoes the markers' pastes and drops them with their group.
void remove_markers(DocView& window, UndoHistory* group) {
  if (!group) return;
  // All of the group's entries are undone while the group is still open; only then is it ended.
  group->undo(group->undoCount());
  window.endCommandGroup(false);
}

std::string write_markup(Document& document) {
  HtmlOutputWriter writer(WriterDocument::of(document));
  set_up_export_writer(writer, false);
  writer.setLineEnds(kLineEndsAsHeld);
  // The writer gets only a pointer into this list, so the list has to stay alive until writeTo has
  // returned.
  std::vector<int> skip = preformatted_element_ids(document.elementRules());
  writer.setSkipList(skip.data());
  MemoryStream stream(4096);
  writer.writeTo(stream);
  // The length is passed along, so the string does not depend on a closing null in the stream.
  return std::string(stream.data(), stream.length());
}

HtmlSourceDocView* make_source_window(DocView& from, const MarkedSourceText& marked) {
  auto* source = new HtmlSourceDocView();
  catch_frame(
      [&] {
        MemoryStream text(static_cast<uint32_t>(marked.text.size() + 1));
        text.putArray(marked.text.data(), static_cast<uint32_t>(marked.text.size()));
        text.seek(0);
        source->read(text);
        // A failure held back while reading is raised before anything is taken from the old
        // window. The document management link and the file handle therefore stay there when the
        // text cannot be read.
        reraise_held_failure();
        source->setFileAndTitle(from.filePath(), from.detachDmsDocument());
        const char* title = from.title();
        source->setTitle(title);
        source->setHasOwnFile(from.hasOwnFile());
        source->setSaveProposal(from.saveProposal());
        // As in the other direction, the count becomes 1 for a changed document and 0 for an
        // unchanged one.
        source->setChangeCount(from.changeCount() > 0 ? 1 : 0);
        source->takeFileHandle(from);
        // Missing markers leave -1 here, and the new window then keeps its initial selection. The
        // markup is held as text of the root node, so the marker offsets serve directly as
        // selection offsets.
        if (marked.start >= 0 && marked.end >= marked.start)
          source->setSelectionAt(source->document()->root(), static_cast<uint32_t>(marked.start),
                                 static_cast<uint32_t>(marked.end));
        source->setCommandState(cmd::kPaste, 1);
      },
      [&] {
        delete source;
        source = nullptr;
      });
  return source;
}

}  // namespace

MarkedSourceText cut_selection_markers(std::string text) {
  MarkedSourceText marked;
  // The start marker is cut before the end marker is searched for, so both offsets fit the final
  // text: "ab", start marker, "cd", end marker, "ef" gives "abcdef" with 2 and 4. The sizes less
  // one leave out the closing null of each constant. A single marker is still cut, but the offsets
  // stay -1, as they do when the end comes before the start.
  size_t start = text.find(kStartMarker);
  if (start != std::string::npos) text.erase(start, sizeof kStartMarker - 1);
  size_t end = text.find(kEndMarker);
  if (end != std::string::npos) text.erase(end, sizeof kEndMarker - 1);
  if (start != std::string::npos && end != std::string::npos && end >= start) {
    marked.start = static_cast<long>(start);
    marked.end = static_cast<long>(end);
  }
  marked.text = std::move(text);
  return marked;
}

ViewSwitchCommand::ViewSwitchCommand(DocView* window) : EditCommand(cmd::kShowHtmlSourceView, window) {}

ViewSwitchCommand::~ViewSwitchCommand() = default;

void ViewSwitchCommand::doIt() {
  {
    // The suspension covers the pastes and the paired switch, and ends with this block before the
    // base doIt runs.
    MacroRecordingSuspended quiet;
    switchToSource();
  }
  if (failure_pending()) return;
  EditCommand::doIt();
}

void ViewSwitchCommand::switchToSource() {
  auto* window = dynamic_cast<DocView*>(context());
  if (!window || !window->document()) return raise_failure(&cancel_failure());
  window->endTyping();
  Document& document = *window->document();
  // The address is taken before the markers go in, while the selection's node is still the
  // original one.
  SelectionAddress selection(window->selection());
  window->beginUpdate();
  UndoHistory* markers = insert_markers(*window);
  std::string written;
  // A failed write cleans up in the handler and leaves below, so the same clean-up does not run a
  // second time. On both ways the markers go before the selection is restored, because the path
  // describes the tree without them.
  catch_frame([&] { written = write_markup(document); },
              [&] {
                remove_markers(*window, markers);
                selection.restore(*window);
                window->endUpdate(true);
              });
  if (failure_pending()) return;
  remove_markers(*window, markers);
  selection.restore(*window);
  window->endUpdate(true);
  HtmlSourceDocView* source = make_source_window(*window, cut_selection_markers(std::move(written)));
  if (!source) return;
  run_paired_command(cmd::kShowHtmlSourceView, window, source);
  source->redisplay();
}
