// The document window's typing run: characters go straight into the
// document's run while the pending typing command collects them.
#include "views/docwindow/doc_view.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/edit_command.h"
#include "document/rules/rules_checker.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/edit_canvas.h"
#include "views/docwindow/typed_character.h"
#include "views/window/typing_run_client.h"
#include "views/window/typing_run_cursor.h"

namespace {

bool is_blank_key(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void alert_line(const char* line) {
  const char* lines[] = {line, nullptr};
  show_error_alert(lines);
}

// A rules checker of its own placed at the location, so that the
// document's checker and its prompts stay out of it.  A failure allows
// nothing.
template <class Test>
bool ask_fresh_checker(Document& doc, const DocLocation& location, Test&& test) {
  const EditableRules* rules = doc.rulesChecker().rules();
  if (!rules) return true;
  bool answer = false;
  catch_frame(
      [&] {
        RulesChecker checker;
        checker.setRules(rules);
        checker.setMode(RulesChecker::kOn);
        checker.beginQuiet();
        checker.setSelection(location);
        answer = test(checker);
      },
      [] { set_pending_failure(nullptr); });
  return answer;
}

}  // namespace

void DocView::beginTyping() {
  Document* doc = document();
  if (!doc || typingCursor_ || doc->typingRunOpen()) return;
  // A run opens in the content, never before an opening affix the window
  // generated (a caret put at a new list item's start, say): what it types
  // would show before the item's bullet and its marks stand amid affixes.
  DocLocation content(selection());
  if (content.keepOffGenerated()) RulesCheckedView::setSelection(content);
  DocLocation& s = selection();
  DocNode* node = s.node();
  if (!node || !node->hasText()) return;
  uint32_t at = s.start();
  typingCursor_ = std::make_unique<TypingRunCursor>(mainView());
  doc->beginTypingRun(node, at);
  doc->setRunMarkerOwner(this);
  if (auto* canvas = dynamic_cast<EditCanvas*>(mainView())) canvas->onTypingStarted();
  DocLocation caret(node, doc->runPosition(), doc->runPosition());
  RulesCheckedView::setSelection(caret);
  typingCursor_->textChanged(node, at);
}

bool DocView::typeCharacter(char character, bool control) {
  Document* doc = document();
  if (!doc || !typingCursor_ || !doc->typingRunOpen()) return false;
  auto* client = dynamic_cast<TypingRunClient*>(pendingTyping());
  DocNode* node = doc->runNode();
  auto placeCaret = [&] {
    DocLocation caret(node, doc->runPosition(), doc->runPosition());
    RulesCheckedView::setSelection(caret);
  };
  if (character == '\b') {
    const DocLocation& s = selection();
    if (s.node() != node || !s.isCaret() || s.start() != doc->runPosition() || !canBackspace()) return false;
    bool passedStart = true;
    int erased = doc->backspaceInRun(passedStart);
    if (erased < 0) return false;
    placeCaret();
    typingCursor_->charErased(node, doc->runPosition(), erased);
    if (!passedStart && client) client->appendChar(static_cast<char>(erased));
    return true;
  }
  if (!is_typed_character(character)) {
    beep_refusal();
    return true;
  }
  if (character == '\t' && !control && selectionInGraphicalTable()) return false;
  if ((character == '\n' || character == '\r') && splitOnEnter(nullptr)) return false;
  DocLocation& s = selection();
  // The caret left the run (a command that keeps the run moved it): the
  // run ends and the character starts a new one.
  if (s.node() != node || !s.isCaret() || s.start() != doc->runPosition()) return false;
  if (client && client->backspacesOnly()) {
    if (canTypeAt(s, character)) return false;
    alert_line("Only back spaces are allowed here");
    return true;
  }
  if (client && client->whiteSpaceOnly() && !is_blank_key(character)) {
    if (canTypeAt(s, character)) return false;
    alert_line("Only spaces, tabs, and carriage returns are allowed here");
    return true;
  }
  auto key = static_cast<unsigned char>(character);
  if (typingCursor_->typingAnswer(key) < 0) typingCursor_->setTypingAnswer(key, canTypeAt(s, character));
  if (typingCursor_->typingAnswer(key) == 0) {
    beep_refusal();
    return true;
  }
  if (character == '\n') character = '\r';
  uint32_t at = doc->runPosition();
  doc->typeInRun(character);
  placeCaret();
  typingCursor_->charTyped(node, at);
  return true;
}

void DocView::endTyping() {
  if (typingCursor_) {
    Document* doc = document();
    DocNode* node = doc ? doc->runNode() : nullptr;
    uint32_t start = doc ? doc->runStart() : 0;
    uint32_t count = doc ? doc->endTypingRun() : 0;
    if (auto* client = dynamic_cast<TypingRunClient*>(pendingTyping()); client && node)
      client->finishRun(node, start, count);
    if (node) typingCursor_->runEnded(DocLocation(node, start, start + count));
    typingCursor_.reset();
  }
  CommandContext::endTyping();
}

bool DocView::canBackspace() {
  const DocLocation& s = selection();
  DocNode* node = s.node();
  if (!node || !node->hasText() || s.start() == 0 || s.start() > node->length()) return false;
  return static_cast<TextNode*>(node)->text().data()[s.start() - 1] != '\0';
}

bool DocView::canTypeAt(const DocLocation& location, int character) {
  Document* doc = document();
  if (!doc || !hasRules()) return true;
  DocNode* node = location.node();
  if (!node || !node->hasText()) return false;
  if (!node->parent()) {
    // At the root, when the document element is one of the rules', only
    // blanks: text outside the document element is not content (the
    // reader drops blanks there and refuses anything else).
    DocNode* first = node->firstChild();
    const EditableRules* rules = doc->rulesChecker().rules();
    return is_blank_key(static_cast<char>(character)) && first && first->elementId() >= 0 &&
           first->elementId() < rules->elementCount();
  }
  return ask_fresh_checker(*doc, location, [&](RulesChecker& checker) {
    return checker.canTypeText(character) != RulesChecker::kTypeRefused;
  });
}

bool DocView::splitOnEnter(CommandRequest* request) {
  Document* doc = document();
  if (!doc || !hasRules()) return false;
  DocNode* node = selection().node();
  // Preformatted text keeps its line ends: Enter types one.
  if (keepsLineEnds(node)) return false;
  for (DocNode* n = node; n && n->parent(); n = n->parent()) {
    // Inline elements between the caret and its block split with it;
    // anything else there (a comment, a marked section) takes the line end.
    if (!n->isElement()) return false;
    if (!showsAsBlock(n)) continue;
    // The document element is never split.
    if (!n->parent()->parent()) return false;
    DocLocation after(n->parent(), n->index() + 1, n->index() + 1);
    int element = n->elementId();
    if (!ask_fresh_checker(*doc, after, [&](RulesChecker& checker) { return checker.canInsert(element); }))
      return false;
    if (request) request->setShortArg(static_cast<int16_t>(element));
    return true;
  }
  return false;
}
