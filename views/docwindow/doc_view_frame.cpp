// DocView: the frame side of the document window: copying a window, the
// views going with it, the window-state record of saved documents, names
// and titles on the panes, the find walker, the context menu, the element
// questions the shell and typing ask (ancestors, start-tag text, white
// space around the caret, text column width), the information-manager
// notice and the preview copy.
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "gui/toolkit/popup_menu.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "document/tree/counted_string.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/persistent_object.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "platform/qt/system_values.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "styles/display_options.h"
#include "styles/format_stack.h"
#include "styles/format_state.h"
#include "styles/format_value.h"
#include "styles/format_value_factory.h"
#include "styles/style_kinds.h"
#include "views/docwindow/context_menu.h"
#include "document/tree/find_walker.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"
#include "views/docwindow/window_state_record.h"

namespace {

// One part of the window-state record stored by the window's own calls.
class RecordPart : public PersistentObject {
 public:
  using Writer = std::function<void(ObjectStream&)>;
  using Sizer = std::function<uint32_t(ObjectStream&)>;
  RecordPart(Writer write, Writer read, Sizer size)
      : write_(std::move(write)), read_(std::move(read)), size_(std::move(size)) {}
  ObjectStream& write(ObjectStream& stream) override {
    write_(stream);
    return stream;
  }
  ObjectStream& read(ObjectStream& stream) override {
    read_(stream);
    return stream;
  }
  uint32_t streamSize(ObjectStream& stream) override { return size_(stream); }

 private:
  Writer write_;
  Writer read_;
  Sizer size_;
};

ScreenSize current_screen() {
  return ScreenSize{static_cast<uint16_t>(win::get_system_metrics(win::SM_CXSCREEN)),
                    static_cast<uint16_t>(win::get_system_metrics(win::SM_CYSCREEN))};
}

// The child standing at the position of a node's content (none: null).
DocNode* child_at(const DocNode* node, uint32_t position) {
  for (DocNode* c = node->firstChild(); c; c = c->next())
    if (c->index() == position) return c;
  return nullptr;
}

// The same node in a copy of the tree: the child positions from the root
// followed down the copy.
DocNode* same_node_in(DocNode* node, DocNode* copyRoot) {
  std::vector<uint32_t> path;
  for (DocNode* n = node; n && n->parent(); n = n->parent()) path.push_back(n->index());
  DocNode* at = copyRoot;
  for (auto it = path.rbegin(); at && it != path.rend(); ++it) at = child_at(at, *it);
  return at;
}

// Without a title of its own an object's title is its path's name part.
bool has_own_title(const DocumentObject& object) {
  const char* title = object.title();
  const char* path = object.filePath();
  return title && !(title >= path && title <= path + std::strlen(path));
}

std::string document_ext() { return getrc_string("document_ext", ".htm").value_or(".htm"); }

// The line-end mode of the preview copy: "UNIX" 1, "MAC" 2, "MSDOS" 3,
// anything else 1.
int preview_line_ends() {
  std::string eol = getrc_string("export_eol", "").value_or("");
  for (char& c : eol) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (eol == "MAC") return 2;
  if (eol == "MSDOS") return 3;
  return 1;
}

}  // namespace

// ---- copying a window ----

DocView* DocView::cloneConstruct(DocView& source) {
  auto* copy = new DocView();
  copy->setChangeCount(source.changeCount());
  if (source.options_) copy->setDisplayOptions(source.options_);
  if (Document* doc = source.document()) {
    // A document's copy starts with an empty tree: the content is copied
    // in before the window takes it.
    auto* copied = static_cast<Document*>(doc->clone());
    DocRootNode* root = copied->root();
    DocRootNode* from = doc->root();
    AppFail* failed = nullptr;
    catch_frame([&] { root->copyRangeFrom(from, 0, from->length()); },
                [&] { failed = detach_pending_failure(); });
    if (failed) {
      delete copied;
      delete copy;
      raise_failure(failed);
      return nullptr;
    }
    copy->setDocument(copied);
    if (source.options_) copy->rebuildFormatValues();
    // Each view-related copy that fails is left out.
    for (int i = 0; i < source.bookmarkCount(); ++i) {
      Bookmark* mark = source.bookmarkAt(i);
      catch_frame(
          [&] {
            DocNode* node = same_node_in(mark->node(), root);
            if (!node) return;
            copy->setSelectionAt(node, mark->start(), mark->end());
            copy->addBookmark(source.bookmarkTable()->nameAt(i));
          },
          [] { set_pending_failure(nullptr); });
    }
    // The selection at the same place in the copy.
    const DocLocation& at = source.selection();
    DocNode* node = at.node() ? same_node_in(at.node(), root) : nullptr;
    copy->setSelectionAt(node ? node : root, node ? at.start() : 0, node ? at.end() : 0);
  }
  copy->showTags_ = source.showTags_;
  copy->formatTags_ = source.formatTags_;
  copy->showComments_ = source.showComments_;
  copy->showIgnored_ = source.showIgnored_;
  return copy;
}

void DocView::deleteViews() {
  takeBackViewData();
  std::vector<ViewWindow*> gone;
  gone.swap(views_);
  for (ViewWindow* view : gone) delete view;
}

// ---- the window-state record ----

ObjectStream& DocView::write(ObjectStream& stream) {
  RecordPart place([this](ObjectStream& s) { selection().write(s); }, [](ObjectStream&) {},
                   [this](ObjectStream& s) { return selection().streamSize(s); });
  RecordPart carets([this](ObjectStream& s) { saved_.write(s); }, [](ObjectStream&) {},
                    [this](ObjectStream& s) { return saved_.streamSize(s); });
  RecordPart object([this](ObjectStream& s) { DocumentObject::write(s); }, [](ObjectStream&) {},
                    [this](ObjectStream& s) { return DocumentObject::streamSize(s); });
  RecordPart marks([this](ObjectStream& s) { bookmarks_->write(s); }, [](ObjectStream&) {},
                   [this](ObjectStream& s) { return bookmarks_->streamSize(s); });
  RecordPart sets([this](ObjectStream& s) { writeTableSets(s); }, [](ObjectStream&) {},
                  [this](ObjectStream& s) { return tableSetsSize(s); });
  WindowStateRecord record;
  record.bookmarks = &marks;
  record.selection = &place;
  record.carets = &carets;
  record.document = &object;
  record.tableSets = &sets;
  record.tableSetCount = storedTableSetCount();
  record.showTags = showTags_;
  record.formatTags = formatTags_;
  record.showEntitiesAsText = entitiesAsText_;
  record.showComments = showComments_;
  record.showIgnoredMarkedSections = showIgnored_;
  record.windowNote = windowNote_;
  write_window_state(stream, record, current_screen());
  windowStateSaved_ = true;
  return stream;
}

ObjectStream& DocView::read(ObjectStream& stream) {
  DocRootNode* root = documentRoot();
  // The record's places need the document they lie in.
  if (!root) {
    raise_damaged_data(stream);
    return stream;
  }
  // The selection and the saved locations are read into copies that take
  // the window's place only when the whole record was read.
  DocLocation place(root, 0, 0);
  SavedLocationList carets;
  auto marks = std::make_unique<BookmarkList>();
  RecordPart marksPart([](ObjectStream&) {}, [&](ObjectStream& s) { marks->read(s, this, root); },
                       [](ObjectStream&) { return 0u; });
  RecordPart selectionPart([](ObjectStream&) {}, [&](ObjectStream& s) { place.read(s); },
                           [](ObjectStream&) { return 0u; });
  RecordPart caretsPart([](ObjectStream&) {}, [&](ObjectStream& s) { carets.read(s, root); },
                        [](ObjectStream&) { return 0u; });
  DocumentObject pathAndTitle;
  RecordPart object([](ObjectStream&) {}, [&](ObjectStream& s) { pathAndTitle.read(s); },
                    [](ObjectStream&) { return 0u; });
  // Sets read take the window's place only when the whole record was
  // read and holds one at least (older records hold none).
  std::vector<TableElementSet*> sets;
  struct DropUnkept {
    std::vector<TableElementSet*>& sets;
    ~DropUnkept() {
      auto& hooks = doc_view_table_hooks();
      for (TableElementSet* set : sets)
        if (hooks.destroySet) hooks.destroySet(set);
    }
  } dropUnkept{sets};
  WindowStateRecord record;
  record.bookmarks = &marksPart;
  record.selection = &selectionPart;
  record.carets = &caretsPart;
  record.document = &object;
  record.placementStale = placementStale_;
  if (auto* readSets = doc_view_table_hooks().readSets; readSets && document())
    record.readTableSets = [&, readSets](ObjectStream& s, uint32_t count) {
      return readSets(s, *document(), count, sets);
    };
  if (!read_window_state(stream, record, current_screen()) || failure_pending()) return stream;
  if (!sets.empty()) {
    clearTableSets();
    tableSets_.swap(sets);
  }
  showTags_ = record.showTags;
  formatTags_ = record.formatTags;
  entitiesAsText_ = record.showEntitiesAsText;
  showComments_ = record.showComments;
  showIgnored_ = record.showIgnoredMarkedSections;
  windowNote_ = std::move(record.windowNote);
  windowStateSaved_ = true;
  placementStale_ = record.placementStale;
  saved_.swap(carets);
  clearBookmarks();
  bookmarks_ = std::move(marks);
  for (int i = 0; i < bookmarkCount(); ++i)
    if (root && !root->hasWatcher(bookmarkAt(i))) root->addWatcher(bookmarkAt(i));
  updateBookmarksMenu();
  if (pathAndTitle.filePath()[0]) setFilePath(pathAndTitle.filePath());
  if (has_own_title(pathAndTitle)) setTitle(pathAndTitle.title());
  if (place.node()) setSelection(place);
  return stream;
}

uint32_t DocView::streamSize(ObjectStream& stream) {
  RecordPart place([](ObjectStream&) {}, [](ObjectStream&) {},
                   [this](ObjectStream& s) { return selection().streamSize(s); });
  RecordPart carets([](ObjectStream&) {}, [](ObjectStream&) {},
                    [this](ObjectStream& s) { return saved_.streamSize(s); });
  RecordPart object([](ObjectStream&) {}, [](ObjectStream&) {},
                    [this](ObjectStream& s) { return DocumentObject::streamSize(s); });
  RecordPart marks([](ObjectStream&) {}, [](ObjectStream&) {},
                   [this](ObjectStream& s) { return bookmarks_->streamSize(s); });
  RecordPart sets([](ObjectStream&) {}, [](ObjectStream&) {}, [this](ObjectStream& s) { return tableSetsSize(s); });
  WindowStateRecord record;
  record.bookmarks = &marks;
  record.selection = &place;
  record.carets = &carets;
  record.document = &object;
  record.tableSets = &sets;
  record.tableSetCount = storedTableSetCount();
  record.windowNote = windowNote_;
  return window_state_stream_size(stream, record);
}

// ---- names and titles ----

void DocView::setFileName(const char* path) {
  bool ownTitle = has_own_title(*this);
  setFilePath(path);
  if (!ownTitle && path) {
    // The part after the last separator of either kind.
    std::string name = to_slashes(path);
    const char* part = file_name_part(name.c_str());
    for (ViewWindow* view : views_) view->setText(part);
  }
  view_rebuild_window_menu();
}

void DocView::setWindowTitle(const char* title) {
  setTitle(title);
  for (ViewWindow* view : views_) view->setText(title ? title : "");
  view_rebuild_window_menu();
}

// ---- the find walker ----

FindWalker* DocView::setFindWalker(FindWalker* walker) {
  FindWalker* old = finder_.release();
  finder_.reset(walker);
  if (old && old->ownedByItself()) {
    delete old;
    return nullptr;
  }
  return old;
}

void DocView::dropFindWalker() {
  // A walker the window did not make stays its owner's.
  if (finder_ && !finder_->ownedByItself()) (void)finder_.release();
  finder_.reset();
  // The spell walker's restrictions leave the tree's watch list with it.
  speller_.reset();
}

// ---- the context menu ----

PopupMenu* DocView::contextMenu() {
  if (!contextMenu_) contextMenu_.reset(make_popup_menu(win::HWND(), nullptr, nullptr, nullptr));
  return contextMenu_.get();
}

void DocView::fillContextMenu(PopupMenu* menu) {
  if (!menu) menu = contextMenu();
  updateCommandStates();
  for (int i = 0; i < menu->count(); ++i) {
    const PopupMenu::Entry* entry = menu->entry(i);
    if (entry && entry->value > 0) menu->enableByPosition(i, commandState(entry->value) != 0);
  }
}

bool DocView::runContextMenuItem(PopupMenu* menu, int index) {
  return run_context_menu_item(menu ? *menu : *contextMenu(), index);
}

// ---- element questions ----

int32_t DocView::elementIndentWidth(DocNode* node) {
  FormatStack* stack = stacks_[0].get();
  FormatState* state = stack && node ? stack->rebuild(node) : nullptr;
  return state ? state->columnEnd() - state->columnStart() : 0;
}

bool DocView::keepsLineEnds(const DocNode* node) {
  FormatStack* stack = stacks_[0].get();
  FormatState* state = stack && node ? stack->rebuild(node) : nullptr;
  return state && state->fillMode() == fill_mode_code::kNoFill;
}

DocNode* DocView::findAncestorElement(int elementId, DocNode* start) {
  if (elementId == -1) return nullptr;
  if (!start) start = document() ? selection().node() : nullptr;
  for (DocNode* n = start; n; n = n->parent())
    if (n->elementId() == elementId) return n;
  return nullptr;
}

std::string DocView::startTagText(const char* elementName) {
  if (!elementName || !*elementName || !document() || !hasRules()) return {};
  const EditableRules* rules = document()->elementRules();
  int id = rules ? rules->elementIndexByName(elementName) : -1;
  if (id < 0) return {};
  DocNode* node = findAncestorElement(id);
  if (!node || !node->isElement()) return {};
  std::string attributes = static_cast<ElementNode*>(node)->attributesText(BuilderAttributeRules(*rules));
  std::string tag = "<";
  tag.append(elementName);
  if (!attributes.empty()) tag.append(" ").append(attributes);
  return tag.append(">");
}

namespace {

// Whether the walk around the caret stops at the node: a block style or a
// graphical-table part.
bool blank_walk_boundary(const DocNode* node, DisplayOptions* options) {
  if (node->nodeKind() == NodeKind::TablePart) return true;
  FormatValue* value = FormatValue::of(node);
  return options && value && options->styleKind(value->styleId()) == 1;
}

// The character at a text position (a child's place holds none).
bool text_char_at(const DocNode* node, uint32_t position, char* c) {
  if (!node->hasText() || position >= node->length() || child_at(node, position)) return false;
  *c = static_cast<const TextNode*>(node)->text().data()[position];
  return true;
}

// Steps from (node, offset) over hidden nodes in one direction to the first
// visible character; false at a boundary or when the walk cannot move.
bool blank_next_to(DocNode* node, uint32_t offset, bool backward, DisplayOptions* options) {
  while (node) {
    uint32_t span = node->hasText() ? node->length() : (node->lastChild() ? node->lastChild()->index() + 1 : 0);
    bool atEdge = backward ? offset == 0 : offset >= span;
    if (atEdge) {
      if (blank_walk_boundary(node, options) || !node->parent()) return false;
      offset = backward ? node->index() : node->index() + 1;
      node = node->parent();
      continue;
    }
    uint32_t position = backward ? offset - 1 : offset;
    char c = 0;
    if (text_char_at(node, position, &c)) return c == ' ' || c == '\t';
    DocNode* child = child_at(node, position);
    if (!child || !child->isVisible()) {
      offset = backward ? offset - 1 : offset + 1;
      continue;
    }
    if (blank_walk_boundary(child, options)) return false;
    node = child;
    offset = backward ? (child->hasText() ? child->length() : (child->lastChild() ? child->lastChild()->index() + 1 : 0))
                      : 0;
  }
  return false;
}

}  // namespace

bool DocView::spaceBeforeCaret() {
  if (!document()) return false;
  return blank_next_to(selection().node(), selection().start(), true, options_);
}

bool DocView::spaceAfterCaret() {
  if (!document()) return false;
  return blank_next_to(selection().node(), selection().end(), false, options_);
}

// ---- the information manager ----

void DocView::notifyInfoManager(int command) {
  std::string service = getrc_string("info_mgr", "").value_or("");
  std::string topic = getrc_string("info_mgr_topic", "").value_or("");
  const char* verb = command == cmd::kCloseFile ? "close" : command == cmd::kSaveAs ? "saveas" : "save";
  std::string text(verb);
  text.append(" ").append(filePath());
  // Without a conversation (no service answers) nothing happens.
  view_info_manager_execute(service.c_str(), topic.c_str(), text.c_str());
}

// ---- the preview copy ----

const int* preformatted_element_ids(const Document* document) {
  static const char* const kNames[] = {"NVTBODY", "COLDEFS", "COLDEF", "ROWS", "NV.DTC"};
  static int ids[65];
  int n = 0;
  const EditableRules* rules = document && document->rules() ? document->elementRules() : nullptr;
  if (rules)
    for (const char* name : kNames) {
      int id = rules->elementIndexByName(name);
      if (id >= 0 && n < 64) ids[n++] = id;
    }
  ids[n] = -1;
  return ids;
}

namespace {

std::string temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? to_slashes(folder) : std::string("/tmp");
}

}  // namespace

std::string write_temp_copy(DocView& window, const char* name) {
  std::string path = name ? name : "";
  std::FILE* file = nullptr;
  if (path.empty()) {
    // An exclusive create of a new name: never a name asked for, removed
    // and used again later.
    // Beside the page's own file, so that its relative references hold;
    // a page without one goes to the documents folder the user set, else
    // to the temporary folder, never to the current folder (which may be
    // the installation folder).
    std::string folder;
    if ((window.windowStateSaved() || window.hasOwnFile()) && window.filePath()[0])
      folder = directory_part(window.filePath());
    else
      folder = to_slashes(getrc_string("document_path", "").value_or(""));
    if (folder.empty() || folder == "." || folder == "./") folder = temporary_folder();
    std::string ext = document_ext();
    if (!ext.empty() && ext[0] != '.') ext.insert(0, 1, '.');
    std::string pattern = join_path_string(folder, std::string("QV2XXXXXX").append(ext));
    int fd = mkstemps(pattern.data(), static_cast<int>(ext.size()));
    if (fd < 0) {
      FileError failure(1, pattern.c_str(), errno);
      failure.report(false);
      return {};
    }
    path = pattern;
    file = fdopen(fd, "wb");
    if (!file) {
      ::close(fd);
      ::unlink(path.c_str());
      return {};
    }
  } else {
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
      FileError failure(1, path.c_str(), errno);
      failure.report(false);
      return {};
    }
  }
  Document* doc = window.document();
  bool ok = catch_frame(
      [&] {
        FileStream stream(file, path.c_str(), ObjectStream::WriteBinary);
        file = nullptr;  // the stream closes it
        if (!doc) return;
        DocWriter writer(WriterDocument::of(*doc));
        uint16_t prolog = 3;
        if (!getrc_bool("export_doc_type_dec", true)) prolog &= ~prolog_flag::kDoctype;
        if (!getrc_bool("export_sgml_dec", false)) prolog &= ~prolog_flag::kSgmlDeclaration;
        writer.setPrologFlags(prolog);
        writer.setRangeExport(false);
        writer.setMaxLineLength(getrc_bool("export_add_line_breaks", false),
                                getrc_int_bounded("export_max_line_len", 80, 0, 65535));
        writer.setLineEnds(preview_line_ends());
        writer.setSkipList(preformatted_element_ids(doc));
        writer.writeTo(stream);
        stream.flush();
      },
      [] {
        if (AppFail* failure = current_failure()) failure->report(false);
        set_pending_failure(nullptr);
      });
  if (file) std::fclose(file);
  if (!ok) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

void DocView::deletePreviewCopy() {
  if (previewTempFile_.empty()) return;
  ::unlink(previewTempFile_.c_str());
  previewTempFile_.clear();
}

bool DocView::makePreviewCopy() {
  std::string written = write_temp_copy(*this, previewTempFile_.empty() ? nullptr : previewTempFile_.c_str());
  if (written.empty()) {
    previewTempFile_.clear();
    return false;
  }
  previewTempFile_ = written;
  return true;
}

bool DocView::askPreviewSave() {
  // A page opened from its own file is as saved as one saved here.
  const bool saved = windowStateSaved_ || (hasOwnFile() && filePath()[0]);
  if (saved && changeCount() == 0) {
    deletePreviewCopy();
    return true;
  }
  const char* lines[] = {saved ? "This document has unsaved changes." : "This document has never been saved.",
                         "You may save it before previewing or preview it from a temporary file.", nullptr};
  switch (view_ask_three_buttons(lines, "Save, then Preview", "Preview from temporary file", "Cancel")) {
    case 1: {
      bool suspended = suspend_macro_recording();
      CommandRequest request(cmd::kSave);
      dispatch_command(this, request);
      if (suspended) resume_macro_recording();
      if (!windowStateSaved_ || changeCount() != 0) return false;
      deletePreviewCopy();
      return true;
    }
    case 2:
      return makePreviewCopy();
    default:
      return false;
  }
}
