#include "features/controls/design_time_controls.h"

#include <cctype>
#include <strings.h>

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "document/model/document.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"
#include "views/window/view_shell_hooks.h"

namespace controls {

namespace {

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Scans one comment text; `at` is the next character to look at.
class CommentScanner {
 public:
  explicit CommentScanner(std::string_view text) : text_(text) {}

  bool done() const { return at_ >= text_.size(); }
  char peek() const { return text_[at_]; }
  std::size_t position() const { return at_; }
  void skip(std::size_t n = 1) { at_ += n; }

  // The keyword stands here (without case); the scanner does not move.
  bool looksAt(std::string_view keyword) const {
    return text_.size() - at_ >= keyword.size() && strncasecmp(text_.data() + at_, keyword.data(), keyword.size()) == 0;
  }
  // The position `n` characters on is the end or a blank.
  bool endsWordAt(std::size_t n) const { return at_ + n >= text_.size() || is_blank(text_[at_ + n]); }

  void skipBlanks() {
    while (!done() && is_blank(peek())) skip();
  }

  // Past the tag that starts here: to the next ">" outside quoted values,
  // and past it (or to the end).
  void skipTag() {
    skip();
    while (!done()) {
      const char c = peek();
      skip();
      if (c == '>') return;
      if (c != '"' && c != '\'') continue;
      while (!done() && peek() != c) skip();
      if (!done()) skip();
    }
  }

  // TYPE = DesignerControl, quoted either way or unquoted; true and past
  // it when it stands here, else the scanner stays.
  bool takeType() {
    const std::size_t from = at_;
    skip(4);
    skipBlanks();
    if (done() || peek() != '=') return restore(from);
    skip();
    skipBlanks();
    const bool quoted = !done() && (peek() == '"' || peek() == '\'');
    if (quoted) skip();
    constexpr std::string_view kType = "DesignerControl";
    if (!looksAt(kType)) return restore(from);
    skip(kType.size());
    if (quoted) {
      if (done() || (peek() != '"' && peek() != '\'')) return restore(from);
      skip();
      return true;
    }
    return done() || is_blank(peek()) ? true : restore(from);
  }

 private:
  bool restore(std::size_t from) {
    at_ = from;
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// A keyword that must be followed by a blank or the end.
bool take_word(CommentScanner& scan, std::string_view keyword) {
  if (!scan.looksAt(keyword) || !scan.endsWordAt(keyword.size())) return false;
  scan.skip(keyword.size());
  return true;
}

bool is_comment(const DocNode* node) { return node && node->nodeKind() == NodeKind::Comment; }

std::string_view comment_text(const DocNode* node) {
  const CountedString& text = static_cast<const TextNode*>(node)->text();
  return {text.data(), text.length()};
}

// Surrounds the block with NV.DTC through the window's own command, so
// that the rules decide; the new element, when there is one, is hidden
// and read-only.
void wrap_block(HtmlView& view, const DesignerControlBlock& block) {
  DocNode* parent = block.start->parent();
  view.setSelection(DocLocation(parent, block.start->index(), block.end->index() + 1));
  catch_frame(
      [&] {
        CommandRequest surround(cmd::kSurround);
        surround.setStringArg("NV.DTC");
        view_offer_request(&view, surround);
      },
      [] { set_pending_failure(nullptr); });
  if (failure_pending()) set_pending_failure(nullptr);
  DocNode* wrapper = block.start->parent();
  if (wrapper == parent || !wrapper->isElement() || wrapper->elementId() != view.dtcId()) return;
  wrapper->setFlags(wrapper->flags() | node_flag::kShownReplaced);
  mark_node_read_only(wrapper);
}

}  // namespace

DesignerControlComment isDesignerControlComment(std::string_view text) {
  DesignerControlComment answer;
  CommentScanner scan(text);
  if (!scan.looksAt("METADATA")) return answer;
  scan.skip(8);
  bool wordStart = true;
  bool typeFound = false;
  bool start = false;
  bool end = false;
  while (!scan.done()) {
    const char c = scan.peek();
    if (is_blank(c)) {
      scan.skip();
      wordStart = true;
      continue;
    }
    if (c == '<') {
      if (scan.looksAt("<OBJECT"))
        answer.objectAt = scan.endsWordAt(7) ? scan.position() : std::string_view::npos;
      scan.skipTag();
      wordStart = false;
      continue;
    }
    if (wordStart) {
      if (scan.looksAt("TYPE") && scan.takeType()) {
        typeFound = true;
        continue;
      }
      if (take_word(scan, "STARTSPAN")) {
        start = true;
        continue;
      }
      if (take_word(scan, "ENDSPAN")) {
        end = true;
        continue;
      }
    }
    scan.skip();
    wordStart = false;
  }
  answer.isBlock = typeFound && (start || end) && (answer.objectAt != std::string_view::npos || end);
  // A start without its OBJECT (a comment naming both STARTSPAN and
  // ENDSPAN, or whose OBJECT tag was not a word) can only end a block: a
  // start is always read from its OBJECT on.
  answer.isStart = answer.isBlock && start && answer.objectAt != std::string_view::npos;
  if (!answer.isBlock) answer.objectAt = std::string_view::npos;
  return answer;
}

bool findDesignerControlBlock(DocNode* from, DesignerControlBlock* block) {
  DocNode* start = nullptr;
  std::size_t objectAt = 0;
  for (DocNode* node = from; node; node = node->nextInTree()) {
    if (!is_comment(node)) continue;
    const DesignerControlComment comment = isDesignerControlComment(comment_text(node));
    if (!comment.isBlock) continue;
    if (comment.isStart) {
      start = node;
      objectAt = comment.objectAt;
      continue;
    }
    if (!start) continue;
    block->start = start;
    block->end = node;
    block->objectText = std::string(comment_text(start).substr(objectAt));
    return true;
  }
  return false;
}

void wrapDesignerControls(HtmlView& view) {
  if (!view.document() || view.dtcId() < 0) return;
  MacroRecordingSuspended quiet;
  DesignerControlBlock block;
  DocNode* from = view.document()->root();
  while (from && findDesignerControlBlock(from, &block)) {
    if (block.start->parent() == block.end->parent()) wrap_block(view, block);
    from = block.end->nextInTree();
  }
}

}  // namespace controls
