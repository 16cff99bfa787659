/*
 * Turns the text of a dropped item into a list of actions and runs them on an HTML view. parse
 * expands variables, splits the text into records and builds an action from each; much of the
 * work, such as reading files and defining variables, already happens in the constructors, so
 * record order matters. canDropAt asks every action about a place, and performAll runs them in
 * order, passing one location along that actions may move. Changes to the document go out as
 * command requests that mostly act on the window's selection, which is therefore set first.
 */
#include "app/links/ipc_action_list.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_request_rewriting.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/editing/markup_fragment.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/watched_location.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/path_utils.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_allowed_file(const std::string& path, const IpcActionList& list) {
  // The folder test comes before the file is opened. A file outside the folders and an unreadable
  // one look the same to the caller, while an empty file gives an empty string.
  if (!lies_within_any(path, list.sourceFolders())) return std::nullopt;
  std::ifstream in(to_slashes(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* attribute_of(const BuilderAttributeRules& attributes, const DocNode* node, const char* name) {
  // The attribute list test also guards the cast to ElementNode below.
  if (!node || !node->hasAttributeList()) return nullptr;
  const char* value = nullptr;
  if (!static_cast<const ElementNode*>(node)->getAttribute(name, attributes, &value)) return nullptr;
  return value;
}

// The nearest node that matches: the node and its ancestors, then the
// first in document order from the root.
template <typename Match>
DocNode* nearest(Document& document, DocNode* from, Match matches) {
  // Descendants of the starting node are reached only by the second walk, so an earlier match
  // elsewhere in the document wins over them.
  for (DocNode* node = from; node; node = node->parent())
    if (matches(node)) return node;
  for (DocNode* node = document.root(); node; node = node->nextInTree())
    if (matches(node)) return node;
  return nullptr;
}

// ---- the action kinds ----

class HtmlAction : public IpcAction {
 public:
  HtmlAction(HtmlView* window, const NameValueList& parameters, const IpcActionList& list)
      : IpcAction(window, parameters) {
    Document* document = window->document();
    // SRC takes precedence: when its file cannot be read the HTML parameter is not tried, and the
    // action has nothing to paste.
    if (const std::string* src = parameter("SRC")) {
      html_ = read_allowed_file(*src, list).value_or("");
    } else if (const std::string* html = parameter("HTML")) {
      html_ = *html;
    }
    // A failure while parsing is discarded and leaves fragment_ null, which canDropAt takes as a
    // refusal unless the ID or LEGALDROPCURSOR has already allowed the drop.
    if (document && !html_.empty())
      catch_frame([&] { fragment_.reset(parse_html_fragment_document(html_.c_str(), *document)); },
                  [] { set_pending_failure(nullptr); });
    const std::string* location = parameter("LOCATION");
    // Only the first letter counts: a missing or empty LOCATION, or one starting with S, means the
    // start of the element, and anything else its end.
    atStart_ = !location || location->empty() || location->front() == 'S' || location->front() == 's';
    // This parameter and LEAVESELECTED act by being present; their values are not read.
    legal_ = parameter("LEGALDROPCURSOR") != nullptr;
    keepSelected_ = parameter("LEAVESELECTED") != nullptr;
    if (const std::string* element = parameter("ELEMENT")) element_ = window->elementIdByName(element->c_str());
    if (const std::string* id = parameter("ID"); id && document && document->elementRules()) {
      BuilderAttributeRules attributes(*document->elementRules());
      DocNode* from = window->selection().node();
      // The search for the ID happens once, at construction, so the answer reflects the page as it
      // was when the list was parsed.
      idMatched_ = nearest(*document, from, [&](DocNode* node) {
                     const char* value = node->isElement() ? attribute_of(attributes, node, "ID") : nullptr;
                     return value && *id == value;
                   }) != nullptr;
    }
  }

  bool perform(DocLocation* location) override {
    // The page already has this ID, so nothing is inserted; returning true lets the remaining
    // actions run.
    if (idMatched_) {
      if (location) window()->setSelection(*location);
      return true;
    }
    if (element_ >= 0) {
      std::optional<DocLocation> place = insertionPlace();
      if (!place) return false;
      bool pasted = paste(*place);
      // The paste went to the element, not to the drop location, so the selection is put back
      // there whether or not it succeeded.
      if (location) window()->setSelection(*location);
      return pasted;
    }
    // Here paste works on the caller's location itself and moves it to the new selection, where
    // the next action continues.
    return location && paste(*location);
  }

  bool canDropAt(const DocLocation* location) override {
    if (idMatched_) return true;
    if (legal_) return true;
    if (!fragment_ || !window()->document()) return false;
    if (element_ >= 0) {
      // The place follows the selection, not the pointer: found once a drag.
      if (!droppableInElement_) {
        std::optional<DocLocation> place = insertionPlace();
        droppableInElement_ = place && can_paste_html_fragment(*fragment_, *window()->document(), *place);
      }
      return *droppableInElement_;
    }
    return location && can_paste_html_fragment(*fragment_, *window()->document(), *location);
  }

 private:
  // The start or end of the content of the nearest ELEMENT from the
  // window's selection.
  std::optional<DocLocation> insertionPlace() {
    Document* document = window()->document();
    if (!document) return std::nullopt;
    DocNode* node = nearest(*document, window()->selection().node(),
                            [&](DocNode* n) { return n->isElement() && n->elementId() == element_; });
    if (!node) return std::nullopt;
    // Equal start and end make an insertion point: in an element of length 3 the end is (3, 3) and
    // the start (0, 0).
    uint32_t at = atStart_ ? 0 : node->length();
    return DocLocation(node, at, at);
  }

  bool paste(DocLocation& place) {
    if (html_.empty()) return false;
    // The paste command takes its place from the window's selection, so the selection is set
    // before the request is sent.
    window()->setSelection(place);
    CommandRequest request(keepSelected_ ? cmd::kPasteStringKeepSelection : cmd::kPasteString);
    request.setStringArg(html_.c_str());
    if (!send_html_sub_request(*window(), request)) return false;
    // The place follows the selection only after success; a refused paste leaves it unchanged.
    place.assignFields(window()->selection());
    return true;
  }

  std::string html_;
  // Used only to test whether a place accepts the content; the paste itself sends the text in
  // html_.
  std::unique_ptr<Document> fragment_;
  int element_ = -1;
  bool atStart_ = true;
  bool legal_ = false;
  bool keepSelected_ = false;
  bool idMatched_ = false;
  std::optional<bool> droppableInElement_;
};

class LaunchDialogAction : public IpcAction {
 public:
  using IpcAction::IpcAction;

  bool perform(DocLocation* location) override {
    const std::string* name = parameter("NAME");
    if (!name) return false;
    int element = -1;
    int16_t command = 0;
    if (same_nocase(*name, "ACTIVEX")) {
      element = window()->objectId();
      command = cmd::kEditObjectParams;
    } else if (same_nocase(*name, "APPLET")) {
      element = window()->appletId();
      command = cmd::kEditAppletParams;
    } else if (same_nocase(*name, "URL")) {
      element = window()->aId();
      command = cmd::kInsertFromToolbar;
    } else {
      return false;
    }
    // Without such an element there is nothing to edit, and the false result stops the rest of the
    // list.
    DocNode* node = elementInSelection(element);
    if (!node) return false;
    // The command edits what is selected, so the whole element is selected for it and the user's
    // own selection is kept here to be put back.
    DocLocation saved(window()->selection());
    DocLocation whole(node, 0, 0);
    whole.selectNode();
    window()->setSelection(whole);
    CommandRequest request(command);
    // This command needs to be told which element it is for; the two parameter editors are not
    // given a string.
    if (command == cmd::kInsertFromToolbar) request.setStringArg("A");
    if (!send_html_sub_request(*window(), request)) return false;
    window()->setSelection(saved);
    if (location) location->assignFields(saved);
    return true;
  }

  // Only the presence of NAME is tested; an unknown name or a missing element shows up in perform.
  bool canDropAt(const DocLocation*) override { return parameter("NAME") != nullptr; }

 private:
  // The first such element inside the selection, else the selection's
  // node when it is one.
  DocNode* elementInSelection(int element) {
    if (element < 0) return nullptr;
    const DocLocation& selection = window()->selection();
    DocNode* node = selection.node();
    if (!node) return nullptr;
    // Start and end are used as child indexes: a selection from 1 to 3 searches the subtrees of
    // children 1 and 2. An empty selection skips the loop, which leaves only the node itself to
    // test.
    for (uint32_t i = selection.start(); i < selection.end(); ++i) {
      DocNode* child = node->childAt(i);
      if (!child) break;
      for (DocNode* n = child; n; n = n->nextInTreeWithin(child))
        if (n->isElement() && n->elementId() == element) return n;
    }
    return node->isElement() && node->elementId() == element ? node : nullptr;
  }
};

class CopyFileAction : public IpcAction {
 public:
  // The folders are taken from the list as it stands now, so variables defined by later records do
  // not affect this copy.
  CopyFileAction(HtmlView* window, const NameValueList& parameters, const IpcActionList& list)
      : IpcAction(window, parameters), sources_(list.sourceFolders()), destination_(list.destinationFolder()) {
    const std::string* src = parameter("SRC");
    // An unsaved document has no destination folder, so it can take no copies. Opening the source
    // here lets the drag be refused early.
    ready_ = !destination_.empty() && src && parameter("DEST") && std::ifstream(to_slashes(*src)).good();
  }

  bool perform(DocLocation*) override {
    // ready_ comes first because it guarantees that both parameters exist before they are
    // dereferenced. The folder lists go along with the copy, as ready_ has not compared the paths
    // with them.
    return ready_ && copy_file_once(*parameter("SRC"), *parameter("DEST"), true, sources_, destination_);
  }
  bool canDropAt(const DocLocation*) override { return ready_; }

 private:
  std::vector<std::string> sources_;
  std::string destination_;
  bool ready_ = false;
};

class ExternalCmdAction : public IpcAction {
 public:
  ExternalCmdAction(HtmlView* window, const NameValueList& parameters, IpcActionList& outer)
      : IpcAction(window, parameters) {
    // Later merges win: the start variables are overridden by those of the outer list, and these
    // by the action's own parameters.
    nested_.variables().mergeOverwriting(outer.variables());
    nested_.variables().mergeOverwriting(parameters);
    const std::string* source = parameter("CMDSRC");
    // A command file naming itself, directly or through others, stops at
    // a depth no real set of command files reaches.
    static int depth = 0;
    // The counter is shared by all such actions and grows while nested files are parsed, since
    // parsing constructs the inner actions. Sixteen levels are read; at the seventeenth depth is
    // 16 and the nested list stays empty.
    if (!source || depth >= kMaxDepth) return;
    struct Nesting {
      Nesting() { ++depth; }
      // The destructor lowers the count on every way out, including an exception from parse.
      ~Nesting() { --depth; }
    } nesting;
    // The outer list decides which folders the file may come from. A file that cannot be read
    // leaves the nested list empty.
    if (std::optional<std::string> text = read_allowed_file(*source, outer)) nested_.parse(*text, window, false);
  }

  bool perform(DocLocation* location) override { return nested_.performAll(location); }
  bool canDropAt(const DocLocation* location) override { return nested_.canDropAt(location); }

 private:
  static constexpr int kMaxDepth = 16;
  IpcActionList nested_;
};

class MacroAction : public IpcAction {
 public:
  MacroAction(HtmlView* window, const NameValueList& parameters, IpcActionList& list) : IpcAction(window, parameters) {
    const std::string* name = parameter("NAME");
    const std::string* value = parameter("VALUE");
    defined_ = name && value;
    // The variable is defined during construction, not in perform, so it is there for actions
    // built after this one, such as a nested command file.
    if (defined_) list.variables().append(*name, *value);
  }
  bool perform(DocLocation*) override { return defined_; }
  bool canDropAt(const DocLocation*) override { return defined_; }

 private:
  bool defined_ = false;
};

class SetAttribAction : public IpcAction {
 public:
  using IpcAction::IpcAction;

  bool perform(DocLocation* location) override {
    const std::string* elementName = parameter("ELEMENT");
    const std::string* name = parameter("NAME");
    Document* document = window()->document();
    if (!elementName || !name || !document || !document->elementRules()) return false;
    int element = window()->elementIdByName(elementName->c_str());
    if (element < 0) return false;
    // Elements without an attribute list are passed over, even when their name fits.
    auto matches = [&](DocNode* n) { return n->isElement() && n->elementId() == element && n->hasAttributeList(); };
    const std::string* rel = parameter("REL");
    DocNode* target = nullptr;
    // Without REL, or with one starting with P, the nearest match from the drop location upwards
    // is taken; any other REL takes the first match in the document. A null location therefore
    // finds nothing in the first case.
    if (!rel || rel->empty() || rel->front() == 'p' || rel->front() == 'P') {
      for (DocNode* n = location ? location->node() : nullptr; n && !target; n = n->parent())
        if (matches(n)) target = n;
    } else {
      for (DocNode* n = document->root(); n && !target; n = n->nextInTree())
        if (matches(n)) target = n;
    }
    if (!target) return false;
    const std::string* value = parameter("VALUE");
    // The change holds bare pointers to the parameter texts and the node, so these must stay alive
    // until the request returns. A missing VALUE is passed on as null.
    OneAttributeChange change{name->c_str(), value ? value->c_str() : nullptr, target};
    CommandRequest request(cmd::kChangeOneAttr, &change);
    return send_html_sub_request(*window(), request);
  }
  bool canDropAt(const DocLocation*) override { return parameter("ELEMENT") && parameter("NAME"); }
};

class UpdateBgImageAction : public IpcAction {
 public:
  using IpcAction::IpcAction;

  bool perform(DocLocation*) override {
    Document* document = window()->document();
    if (!document || !document->elementRules()) return false;
    DocNode* body = window()->bodyElement();
    if (!body || !body->hasAttributeList()) return false;
    // Loads the background image again for the body element; no command is issued, so this adds no
    // undo step itself.
    window()->loadBackgroundImage(body);
    return true;
  }
};

class RemoveAllAction : public IpcAction {
 public:
  using IpcAction::IpcAction;

  bool perform(DocLocation* location) override {
    int element = this->element();
    Document* document = window()->document();
    if (element < 0 || !document) return false;
    for (DocNode* node = document->root(); node;) {
      // An element without a parent is skipped too, because the removal needs a parent and an
      // index to find its place again.
      if (!node->isElement() || node->elementId() != element || !node->parent()) {
        node = node->nextInTree();
        continue;
      }
      // The place is watched: the clear may remove or merge the parent.
      const uint32_t index = node->index();
      WatchedLocation place(node->parent(), index, index + 1);
      DocLocation whole(node, 0, 0);
      whole.selectNode();
      window()->setSelection(whole);
      CommandRequest clear(cmd::kClear);
      // The result is not used; the comparison below shows whether the node is still there.
      send_html_sub_request(*window(), clear);
      // The walk goes on from the parent (whose earlier children hold no
      // such element any more), or past a node the clear left in place.
      DocNode* parent = place->node();
      // The parent itself went away, so no known position is left and the walk starts over from
      // the root.
      if (!parent) {
        node = document->root();
        continue;
      }
      // After the clear, node is only compared as a pointer and is followed only when it is still
      // found at its old place. Stepping past it then keeps the loop from trying the same node
      // forever.
      node = parent->childAt(place->start()) == node ? node->nextInTree() : parent;
    }
    if (location) location->assignFields(window()->selection());
    // Finding no such element also counts as success, so the list goes on.
    return true;
  }
  bool canDropAt(const DocLocation*) override { return element() >= 0; }

 private:
  int element() {
    const std::string* name = parameter("ELEMENT");
    return name ? window()->elementIdByName(name->c_str()) : -1;
  }
};

class DtcAction : public IpcAction {
 public:
  using IpcAction::IpcAction;

  bool perform(DocLocation*) override {
    const std::string* guid = parameter("GUID");
    // Whether the control can be inserted is asked again here, since the selection may have moved
    // since the drag. canDropAt does not look at GUID, so a missing one is noticed only now.
    if (!guid || !insertable()) return false;
    CommandRequest request(cmd::kInsertDtcControl);
    request.setStringArg(guid->c_str());
    return send_html_sub_request(*window(), request);
  }
  bool canDropAt(const DocLocation*) override { return insertable(); }

 private:
  // A negative id means the window has no such element, so it is tested before the id is used.
  bool insertable() { return window()->dtcId() >= 0 && window()->canInsertQuietly(window()->dtcId()); }
};

// Type names are compared without regard to case. An unknown type gives null, which parse keeps as
// an entry: performAll passes over it, but canDropAt refuses the whole list because of it.
std::unique_ptr<IpcAction> make_action(const IpcActionRecord& record, HtmlView* window, IpcActionList& list) {
  const std::string& type = record.type;
  const NameValueList& p = record.parameters;
  if (same_nocase(type, "NV.FX.HTML")) return std::make_unique<HtmlAction>(window, p, list);
  if (same_nocase(type, "NV.FX.LAUNCHDIALOG")) return std::make_unique<LaunchDialogAction>(window, p);
  if (same_nocase(type, "NV.FX.COPYFILE")) return std::make_unique<CopyFileAction>(window, p, list);
  if (same_nocase(type, "NV.FX.EXTERNALCMD")) return std::make_unique<ExternalCmdAction>(window, p, list);
  if (same_nocase(type, "NV.FX.MACRO")) return std::make_unique<MacroAction>(window, p, list);
  if (same_nocase(type, "NV.FX.SETATTRIB")) return std::make_unique<SetAttribAction>(window, p);
  if (same_nocase(type, "NV.FX.UPDATEBGIMAGE")) return std::make_unique<UpdateBgImageAction>(window, p);
  if (same_nocase(type, "NV.FX.REMOVEALL")) return std::make_unique<RemoveAllAction>(window, p);
  if (same_nocase(type, "NV.FX.DTC")) return std::make_unique<DtcAction>(window, p);
  return nullptr;
}

// The document's folder when it was saved to a file; empty otherwise.
std::string document_folder(HtmlView* window) {
  const char* path = window ? window->filePath() : nullptr;
  if (!path || !*path) return {};
  std::error_code ec;
  // With the error code, exists reports a problem as false instead of throwing, so an unreachable
  // path counts as unsaved.
  if (!fs::exists(to_slashes(path), ec)) return {};
  return directory_part(to_slashes(path));
}

}  // namespace

bool IpcAction::perform(DocLocation*) { return false; }

// Together with perform above this sets the defaults: a kind that overrides only perform accepts
// every place.
bool IpcAction::canDropAt(const DocLocation*) { return true; }

IpcActionList::IpcActionList() : variables_(ipc_start_variables()) {}

IpcActionList::~IpcActionList() = default;

bool IpcActionList::parse(std::string_view text, HtmlView* window, bool strict) {
  // window_ stays null until entries exist, whereas target_ is set at once because action
  // constructors ask for the destination folder during the loop below. Variables from an earlier
  // parse are not reset.
  window_ = nullptr;
  target_ = window;
  entries_.clear();
  if (text.empty() || !window) return false;
  std::string folder = document_folder(window);
  std::vector<IpcActionRecord> records;
  if (strict) {
    std::optional<std::vector<IpcActionRecord>> parsed =
        parse_ipc_payload(text, folder.empty() ? std::string() : std::string(window->filePath()), variables_);
    // A rejected payload leaves the list empty, as the old entries are already gone.
    if (!parsed) return false;
    records = std::move(*parsed);
  } else {
    std::optional<std::string> payload = ipc_payload(text, false);
    // Variables are replaced in the whole text before it is split into records, so one defined by
    // a record here comes too late for the text of its neighbours.
    records = parse_ipc_records(expand_ipc_variables(*payload, variables_));
  }
  for (IpcActionRecord& record : records) {
    Entry entry{std::move(record), nullptr};
    // The record is moved into the entry first, and the action is built from it there. The list is
    // passed along because some kinds read its folders or add variables.
    entry.action = make_action(entry.record, window, *this);
    entries_.push_back(std::move(entry));
  }
  if (!entries_.empty()) window_ = window;
  return hasActions();
}

bool IpcActionList::performAll(DocLocation* location) {
  if (!hasActions()) return false;
  // The first action that returns false ends the run, and what earlier ones did is not undone
  // here.
  for (Entry& entry : entries_)
    if (entry.action && !entry.action->perform(location)) return false;
  return true;
}

bool IpcActionList::canDropAt(const DocLocation* location) {
  if (!hasActions()) return false;
  for (Entry& entry : entries_)
    if (!entry.action || !entry.action->canDropAt(location)) return false;
  return true;
}

std::vector<std::string> IpcActionList::sourceFolders() const {
  std::vector<std::string> folders;
  // The folders are worked out anew on each call, so variables added by earlier records are
  // included.
  for (const NameValuePair& pair : variables_.pairs()) {
    const std::string& name = pair.name;
    // Something must stand between the two parts of the name: "FXSET1DIR" has 9 characters and
    // counts, while "FXSETDIR" has 8 and does not.
    bool fx = name.size() > 8 && same_nocase(name.substr(0, 5), "FXSET") && same_nocase(name.substr(name.size() - 3), "DIR");
    if (same_nocase(name, "QVDIR") || fx) folders.push_back(pair.value);
  }
  // The document's own folder is a source as well as the destination.
  folders.push_back(destinationFolder());
  return folders;
}

// Uses target_ rather than window_, which is still null while the actions are being built.
std::string IpcActionList::destinationFolder() const { return document_folder(target_); }
