/*
 * Tests a finished change from the cheapest check to the dearest, and asks the user only when
 * validation finds an offending node.
 */
#include "commands/core/rules_change_question.h"

#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "libnvlocal/app_services.h"
#include "views/docwindow/doc_view.h"

bool keep_change_under_rules(DocView& view, const char* const* lines, const char* button, bool& turnedOff) {
  Document* doc = view.document();
  if (!doc || !view.hasRules()) return true;
  RulesChecker& checker = doc->rulesChecker();
  if (!checker.checking()) return true;
  checker.setSelection(view.selection());
  checker.beginQuiet();
  DocNode* offender = validate_document(checker, false);
  checker.endQuiet();
  if (!offender) return true;
  // Answer 0 is `button`. turnedOff is written only after that answer, so the caller must set it
  // to false beforehand.
  if (ask_want_to_cancel(lines, button, "Cancel") != 0) return false;
  view.rulesCheckingChanged();
  turnedOff = true;
  return true;
}
