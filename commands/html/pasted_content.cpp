/*
 * Tests whether one element can hold a pasted document's whole content, and wraps it; both
 * functions use the same range, from 0 to the root's content_span, so the answer applies to the
 * edit.
 */
#include "commands/html/pasted_content.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/rules/rules_checker.h"
#include "sgml/editable_rules.h"

bool content_fits_inside(Document& pasted, int element) {
  if (element < 0 || !pasted.rules()) return false;
  RulesChecker& checker = pasted.rulesChecker();
  // The checker belongs to the document, so its mode is put back afterwards and the question
  // leaves later checking as it was.
  const int mode = checker.mode();
  checker.setMode(RulesChecker::kOn);
  checker.beginQuiet();
  DocRootNode* root = pasted.root();
  checker.setSelection(root, 0, content_span(root));
  bool fits = checker.canSurround(element);
  checker.endQuiet();
  checker.setMode(mode);
  return fits;
}

// Does not test the fit itself; callers ask content_fits_inside first.
bool wrap_content(Document& pasted, int element) {
  EditableRules* rules = pasted.elementRules();
  if (!rules || element < 0) return false;
  DocNode* wrapper = nullptr;
  if (rules->firstAttribute(element) != -1 && rules->attributeCount(element) > 0)
    wrapper = new ElementNode(element);
  else
    wrapper = new PlainElementNode(element);
  DocRootNode* root = pasted.root();
  DocLocation whole(root, 0, content_span(root));
  pasted.surroundRange(whole, wrapper);
  return true;
}
