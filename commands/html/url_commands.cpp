/*
 * Finds URLs by their beginning and rewrites that beginning in link-bearing attributes. The
 * matcher is itself a document location: its filterNode accepts an element once nextMatch finds a
 * fitting attribute, and find() then selects that element. The replace commands first gather
 * entries and change the page only afterwards, in apply(), which do, undo and redo all call.
 * Entries hold plain node pointers, so the elements must live as long as the command may still be
 * undone or redone.
 */
#include "commands/html/url_commands.h"

#include <strings.h>

#include <utility>

#include "commands/html/html_attribute_command.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/arg_cursor.h"
#include "views/html/html_view.h"

namespace {

void cancel() { raise_failure(&cancel_failure()); }

// The script's next string, taken; none when the next argument is not one.
std::optional<std::string> next_script_text(ArgCursor& cursor) {
  // An empty string still counts as a text, which matters because an empty prefix or replacement
  // is accepted; only an argument that is not a string gives none.
  if (!cursor.peekIsString()) return std::nullopt;
  const char* text = cursor.getString();
  return std::string(text ? text : "");
}

// The specified value of an attribute; none when it is not specified.
std::optional<std::string> specified_value(const ElementNode& element, int attribute, const AttributeRules& rules) {
  // Returned as a copy because apply() changes the same attribute list right after reading the
  // value and still needs the old text.
  const char* value = element.specifiedValue(attribute, rules);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Drops the attribute from the element's specified ones.
void remove_attribute(ElementNode& element, int attribute, const AttributeRules& rules) {
  // The counter is a position among the specified attributes, not the attribute's index in the
  // rules, so the list has to be searched. An attribute that is not specified is left at that.
  for (uint32_t i = 0; i < element.attributeCount(); ++i)
    if (element.attributeIndexAt(i, rules) == attribute) return element.removeAttributeAt(i);
}

}  // namespace

// ---- UrlMatcher ----

UrlMatcher::UrlMatcher(HtmlView* view, const DocLocation& from, std::string prefix)
    : DocLocation(from), view_(view), prefix_(std::move(prefix)) {}

bool UrlMatcher::urlMatches(const DocNode* node, int attribute) const {
  const char* value = nullptr;
  BuilderAttributeRules rules(*view_->document()->elementRules());
  // The cast is unchecked, so callers must pass an element.
  if (!static_cast<const ElementNode*>(node)->getAttributeByIndex(attribute, rules, &value) || !value) return false;
  // The comparison covers the prefix length only. A shorter value fails at its terminating null:
  // "img" does not match the prefix "img/".
  return strncasecmp(value, prefix_.c_str(), prefix_.size()) == 0;
}

// Relies on a negative number ending the attribute list. With the list 3, 7, -1 and current_ at 3,
// the first loop stops at 3, the step after it moves to 7, and only 7 is tested.
int UrlMatcher::nextMatch(const DocNode* node) {
  const std::vector<int> attributes = view_->linkAttributeOf(node);
  size_t i = 0;
  // A current attribute missing from this element's list would run to the end mark and give -1, so
  // current_ must be reset before another element is examined.
  if (current_ >= 0) {
    while (attributes[i] >= 0 && attributes[i] != current_) ++i;
    if (attributes[i] >= 0) ++i;
  }
  for (; attributes[i] >= 0; ++i) {
    if (!urlMatches(node, attributes[i])) continue;
    current_ = static_cast<int16_t>(attributes[i]);
    return current_;
  }
  current_ = -1;
  return -1;
}

int UrlMatcher::filterNode(DocNode* node) {
  if (skip_element_filter(node) != filter_answer::kMatch) return filter_answer::kLookInside;
  current_ = -1;
  return nextMatch(node) >= 0 ? filter_answer::kMatch : filter_answer::kLookInside;
}

bool UrlMatcher::find() {
  // An element selected whole (the last match) is searched from its first
  // child on, so that a link's picture is found after the link.
  if (end() == start() + 1)
    if (DocNode* whole = firstChildInRange(); whole && whole->index() == start()) set(0, 0, whole);
  std::vector<uint16_t> ids;
  for (int id : view_->urlElementIds()) ids.push_back(static_cast<uint16_t>(id));
  if (!findElementInList(ids.data(), static_cast<uint32_t>(ids.size()), false)) return false;
  selectNode();
  return true;
}

void UrlMatcher::restartAtDocumentStart() {
  set(0, 0, view_->document()->root());
  current_ = -1;
}

// ---- FindUrlCommand ----

FindUrlCommand::FindUrlCommand(int16_t number, HtmlView* view) : EditCommand(number, view), view_(view) {}

void FindUrlCommand::readArguments(CommandRequest& request) {
  std::optional<std::string> prefix;
  if (ArgCursor* cursor = request.argCursor()) {
    cursor->rewind();
    prefix = next_script_text(*cursor);
    cursor->finish();
  } else if (const char* text = request.stringArg()) {
    prefix = text;
  }
  // The rules are checked here because the matcher dereferences them for each attribute it tests.
  // An empty prefix passes; only a missing one refuses.
  if (!prefix || !view_->document() || !view_->document()->elementRules()) return cancel();
  prefix_ = *prefix;
}

void FindUrlCommand::doIt() {
  UrlMatcher matcher(view_, view_->selection(), prefix_);
  bool found = matcher.find();
  // The second pass covers the document from its start, not just the part before the selection, so
  // a sole match that is already selected can be found again.
  if (!found) {
    matcher.restartAtDocumentStart();
    found = matcher.find();
  }
  if (found) {
    view_->setSelection(matcher);
    view_->redisplay();
  } else {
    beep_refusal();
    show_status_text("No matching URL found.");
  }
  // Reached without a match too: a failed search beeps but does not refuse the command, unlike the
  // replace commands.
  EditCommand::doIt();
}

// ---- ReplaceAllUrlsCommand ----

ReplaceAllUrlsCommand::ReplaceAllUrlsCommand(int16_t number, HtmlView* view) : FindUrlCommand(number, view) {
  setUndoable(true);
  setCausesChange(true);
}

void ReplaceAllUrlsCommand::readArguments(CommandRequest& request) {
  std::optional<std::string> from;
  std::optional<std::string> to;
  if (ArgCursor* cursor = request.argCursor()) {
    cursor->rewind();
    from = next_script_text(*cursor);
    // The second text is read only after the first was found, so a lone string refuses the command
    // instead of replacing with nothing.
    if (from) to = next_script_text(*cursor);
    cursor->finish();
  } else if (request.argType() == arg_kind::kObject && request.argPointer()) {
    // The window that issued the request with itself as argument.
    auto* texts = dynamic_cast<UrlChangeTexts*>(static_cast<ScriptObj*>(request.argPointer()));
    if (texts) {
      from = texts->fromText();
      to = texts->toText();
    }
  }
  if (!from || !to || !view()->document() || !view()->document()->elementRules()) return cancel();
  prefix_ = *from;
  replacement_ = *to;
}

void ReplaceAllUrlsCommand::collectMatches(UrlMatcher& matcher, DocNode* node) {
  // filterNode has left current_ on the first matching attribute; without this reset nextMatch
  // would start behind it and that URL would get no entry.
  matcher.forgetCurrentAttribute();
  // Read-only content keeps its links.
  DocLocation inside(node, 0, 0);
  if (view()->isReadOnlyAt(&inside)) return;
  for (int attribute = matcher.nextMatch(node); attribute >= 0; attribute = matcher.nextMatch(node)) {
    const char* old = nullptr;
    BuilderAttributeRules rules(*view()->document()->elementRules());
    static_cast<ElementNode*>(node)->getAttributeByIndex(attribute, rules, &old);
    // The old beginning is cut by length, whatever its case: with prefix "old/" and replacement
    // "new/", "OLD/a.gif" becomes "new/a.gif". A matched value is at least as long as the prefix,
    // so substr stays in range.
    std::string value = replacement_ + std::string(old ? old : "").substr(prefix_.size());
    entries_.push_back(Entry{std::move(value), attribute, node});
  }
}

void ReplaceAllUrlsCommand::apply() {
  HtmlView* v = view();
  BuilderAttributeRules rules(*v->document()->elementRules());
  v->holdRedraw();
  for (Entry& entry : entries_) {
    auto* element = static_cast<ElementNode*>(entry.node);
    // The change goes through the window's exchange of attribute lists,
    // which tells the views that the element changed.
    ElementNode changed(element->elementId());
    // Copied afresh for each entry, so that an element with two changed attributes keeps the first
    // change when the second is made.
    changed.copyAttributesFrom(*element);
    // Read before the copy is altered: it decides between replacing and adding, and becomes the
    // entry's value for the next run.
    std::optional<std::string> old = specified_value(changed, entry.attribute, rules);
    if (!entry.value)
      remove_attribute(changed, entry.attribute, rules);
    else if (old)
      changed.replaceAttribute(entry.attribute, rules, entry.value->c_str());
    else
      changed.addAttribute(entry.attribute, rules, entry.value->c_str());
    v->exchangeAttributes(*element, changed);
    entry.value = std::move(old);
  }
  v->reformatAll();
  v->releaseRedraw(false);
  // The element of the last entry ends up selected, after undo and redo as well.
  if (!entries_.empty()) {
    DocLocation last(entries_.back().node);
    last.selectNode();
    v->setSelection(last);
  }
  v->redisplay();
}

// Must follow apply(), so that the images are loaded when their elements already carry the
// exchanged values.
void ReplaceAllUrlsCommand::refreshImages() {
  HtmlView* v = view();
  if (!v->showInlineImages()) return;
  for (const Entry& entry : entries_)
    if (v->isImageElement(entry.node)) v->loadImageFor(entry.node);
  v->updateViews();
}

void ReplaceAllUrlsCommand::doIt() {
  UrlMatcher matcher(view(), view()->selection(), prefix_);
  matcher.restartAtDocumentStart();
  // The loop only collects; the page stays unchanged until the search is over.
  while (matcher.find()) {
    DocNode* found = matcher.firstChildInRange();
    collectMatches(matcher, found);
    // An empty location inside the element just handled lets the search go on with its content.
    // Being empty, it also bypasses the step in find() that enters an element selected whole.
    matcher.set(0, 0, found);
  }
  if (entries_.empty()) {
    beep_refusal();
    show_status_text("No matching URL found.");
    return cancel();
  }
  apply();
  refreshImages();
  EditCommand::doIt();
  // Counts attributes, not elements: one element with two replaced URLs adds 2.
  const size_t count = entries_.size();
  const std::string status =
      "Replaced " + std::to_string(count) + " URL" + (count == 1 ? "" : "s");
  show_status_text(status.c_str());
}

void ReplaceAllUrlsCommand::undo() {
  apply();
  refreshImages();
  EditCommand::undo();
}

void ReplaceAllUrlsCommand::redo() {
  apply();
  refreshImages();
  EditCommand::redo();
}

// ---- ReplaceUrlCommand ----

ReplaceUrlCommand::ReplaceUrlCommand(int16_t number, HtmlView* view) : ReplaceAllUrlsCommand(number, view) {}

void ReplaceUrlCommand::readArguments(CommandRequest& request) {
  ReplaceAllUrlsCommand::readArguments(request);
  // The base reports a refusal through a pending failure and returns normally. Going on would
  // match with an empty prefix_, which fits every URL.
  if (failure_pending()) return;
  DocNode* node = html_selected_node(view()->selection());
  UrlMatcher matcher(view(), view()->selection(), prefix_);
  std::vector<int> ids = view()->urlElementIds();
  bool listed = false;
  for (int id : ids) listed = listed || (node && node->elementId() == id);
  if (listed) collectMatches(matcher, node);
  // Also the outcome in read-only content, where collectMatches adds nothing.
  if (entryCount() == 0) {
    beep_refusal();
    show_status_text("Replace failed. URL does not match");
    return cancel();
  }
}

// The entries were gathered while reading the arguments. The inherited doIt would search the whole
// page and add the matches found there.
void ReplaceUrlCommand::doIt() {
  apply();
  refreshImages();
  EditCommand::doIt();
}
