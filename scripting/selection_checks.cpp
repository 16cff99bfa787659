// The `selection` methods that ask what may be done at a selection, check
// it, write it out and count its words.  The rules questions are asked
// quietly: a refusal answers #f and never prompts.
#include <cstdint>
#include <memory>
#include <vector>

#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/search/readability_walker.h"
#include "document/editing/validate_by_parsing.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "scripting/script_class_support.h"
#include "scripting/script_selection.h"
#include "scripting/selection_commands.h"
#include "scripting/selection_methods.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"

namespace selection_methods {

namespace {

// Null once the selection's window is closed, even if the document lives on, so every question
// that starts here answers #f in that case.
Document* document_of(const ScriptSelection& selection) {
  DocView* window = open_window_of(selection);
  return window ? window->document() : nullptr;
}

// The checker's quiet counter lowered for the life of a question.
class QuietChecker {
 public:
  // The constructor and destructor pair beginQuiet with endQuiet on each return path. Copying is
  // deleted because a second destructor would lower the counter twice.
  explicit QuietChecker(RulesChecker& checker) : checker_(checker) { checker_.beginQuiet(); }
  ~QuietChecker() { checker_.endQuiet(); }
  QuietChecker(const QuietChecker&) = delete;
  QuietChecker& operator=(const QuietChecker&) = delete;
  RulesChecker* operator->() { return &checker_; }

 private:
  RulesChecker& checker_;
};

// The element index of the one name argument; -1 when the rules do not
// know it (or the document has none).
int element_argument(Document& document, const char* primitive, Cell* args, bool& failed) {
  ArgCursor cursor(primitive, args);
  const char* name = cursor.getString();
  cursor.finish();
  // Read after finish() so that it covers both a bad name and a complaint about the argument list.
  // The flag lets the caller tell an error (BAD) from an unknown element (#f), since both return
  // -1.
  failed = failure_pending();
  EditableRules* rules = document.elementRules();
  if (failed || !rules || !name) return -1;
  return rules->elementIndexByName(name);
}

// Shared body of can_insert and can_change, which differ only in the question they pass. A closed
// window is tested before the arguments are read, so it answers #f even when the argument is bad.
template <class Question>
Cell* ask_about_element(void* object, Cell* args, const char* primitive, Question question) {
  ScriptSelection& selection = self(object);
  Document* document = document_of(selection);
  if (!document) return Pfalse;
  bool failed = false;
  int element = element_argument(*document, primitive, args, failed);
  if (failed) return BAD;
  if (element < 0) return Pfalse;
  // Built after the early returns and alive until the answer is computed, so the question runs
  // quietly. The checker must hold the selection before the question is put, because the question
  // receives only the element.
  QuietChecker checker(document->rulesChecker());
  checker->setSelection(selection);
  return script_class::boolean(question(*checker.operator->(), element));
}

}  // namespace

Cell* can_insert(void* object, Cell* args) {
  return ask_about_element(object, args, "selection:can-insert?",
                           [](RulesChecker& checker, int element) { return checker.canInsert(element); });
}

Cell* can_change(void* object, Cell* args) {
  return ask_about_element(object, args, "selection:can-change?",
                           [](RulesChecker& checker, int element) { return checker.canReplace(element); });
}

Cell* can_move(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  // The argument is read before the window is tested, so a bad argument gives BAD even when the
  // window is closed.
  ScriptSelection* source = selection_argument("selection:can-move?", args);
  if (!source) return BAD;
  Document* document = document_of(selection);
  if (!document) return Pfalse;
  QuietChecker checker(document->rulesChecker());
  // The roles are turned round here: the argument is what would be moved and becomes the checker's
  // selection, while the receiver is the destination handed to canMove.
  checker->setSelection(*source);
  return script_class::boolean(checker->canMove(selection));
}

Cell* text_allowed(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  DocView* window = open_window_of(selection);
  // Typing is tried with the sample letter 'a', so the answer speaks for an ordinary character. A
  // closed window gives #f without the call.
  return script_class::boolean(window && window->canTypeAt(selection, 'a'));
}

Cell* valid_sgml(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  Document* document = document_of(selection);
  if (!document) return Pfalse;
  RulesChecker& checker = document->rulesChecker();
  // The parse reads its range from the checker; a caret checks the whole
  // document.
  checker.setSelection(selection);
  bool success = false;
  ValidationRun run;
  run.whole = selection.isCaret();
  std::unique_ptr<DocWriter> error = validate_by_parsing(*document, success, run);
  return script_class::boolean(success);
}

Cell* export_to_string(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  // Only the node is needed, so unlike the rules questions this does not ask for an open window.
  if (!selection.node()) return Pfalse;
  DocRootNode* root = DocLocation::rootOf(selection.node());
  bool withDeclarations = root && root->containsEntityRefs();
  // An explicit #t or #f overrides the default taken from the root's entity references; any other
  // argument is ignored and the default stands.
  if (is_pair(args) && (car(args) == Ptrue || car(args) == Pfalse)) withDeclarations = car(args) == Ptrue;
  bool written = false;
  MemoryStream stream(2048);
  catch_frame(
      [&] {
        DocWriter writer(selection);
        writer.setPrologFlags(withDeclarations ? prolog_flag::kDoctype : 0);
        writer.setRangeExport(true);
        writer.writeTo(stream);
        // Set last, so a failure anywhere in the writing leaves it false. The second handler then
        // clears the pending failure, and the script sees #f instead of an error.
        written = true;
      },
      [&] {
        written = false;
        set_pending_failure(nullptr);
      });
  if (!written) return Pfalse;
  return make_string_n(stream.data(), static_cast<intptr_t>(stream.size()));
}

Cell* get_readability_values(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  Document* document = document_of(selection);
  if (!document) return Pfalse;
  const char* primitive = "selection:get-readability-values";
  ArgCursor cursor(primitive, args);
  // Names may come as separate arguments or as one list; only a sole argument that is a list is
  // entered.
  bool inList = is_pair(args) && cdr(args) == Pnil && cursor.peekIsList();
  if (inList) cursor.enterList();
  std::vector<uint16_t> elements;
  EditableRules* rules = document->elementRules();
  // Only names the rules know are stored and count towards the limit; unknown ones are dropped
  // silently.
  while (!cursor.atEnd() && elements.size() < ReadabilityWalker::kMaxExclusions) {
    const char* name = cursor.peekIsSymbol() ? symbol_name(cursor.getSymbol()) : cursor.getString();
    if (failure_pending()) return BAD;
    int element = rules && name ? rules->elementIndexByName(name) : -1;
    if (element >= 0) elements.push_back(static_cast<uint16_t>(element));
  }
  ReadabilityWalker walker(document);
  // A caret sets no range and runs the walker unrestricted.
  bool restricted = !selection.isCaret();
  if (restricted) walker.set(selection.start(), selection.end(), selection.node());
  walker.run(restricted, elements.data(), static_cast<uint32_t>(elements.size()));
  GcBracket bracket;
  Cell* list = Pnil;
  // cons puts each count in front, so the order is reversed: 2 sentences, 30 syllables and 20
  // words give (20 30 2). The list so far and the new number are protected before cons allocates.
  for (int32_t count : {walker.sentenceCount(), walker.syllableCount(), walker.wordCount()}) {
    protect(list);
    Cell* number = make_fixnum(count);
    protect(number);
    list = cons(number, list);
  }
  return list;
}

}  // namespace selection_methods
