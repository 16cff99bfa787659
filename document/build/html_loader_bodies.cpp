// Several bodies of one table: HTML lets a TABLE hold more than one TBODY
// and the first one's start tag be omitted.  The rows read before the
// second TBODY stand directly in the TABLE, where the rules take rows or
// bodies but not both; they are put into the TBODY whose start tag was
// left out (saved with its tags, so the page reads the same under any
// rules), and the TABLE's place in its content model is read again from
// its children, so the TBODY that follows is taken in the same table
// instead of ending it.
#include <vector>

#include "document/build/html_loader.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/content_model.h"
#include "sgml/sgml_parser.h"

bool HtmlLoader::groupBareRowsBefore(int group) {
  lookUpIds();
  DocNode* table = pointNode();
  if (!table || id(TBODY) < 0 || id(ROWS) < 0 || id(TR) < 0) return false;
  DocNode* first = nullptr;
  DocNode* last = nullptr;
  for (DocNode* n = table->firstChild(); n; n = n->next()) {
    if (n->isElement() && n->elementId() == id(TR)) {
      if (!first) first = n;
      last = n;
    } else if (first && n->isElement()) {
      return false;  // rows apart: not the rows of one omitted body
    }
  }
  if (!first) return false;
  // The TABLE's state with the rows as one body: its elements before the
  // rows, then the body; the group must be taken after it.
  SgmlParser& parser = sgml_parser();
  ContentModel& model = parser.contentModel();
  const ElementRecord* record = parser.rules().element(id(TABLE));
  ContentModel::Saved saved = model.saveStateStack();
  if (!record || saved.stack.empty() || saved.stack.back().element != id(TABLE)) return false;
  std::int32_t state = record->modelStart;
  for (DocNode* n = table->firstChild(); n != first && state != -1; n = n->next())
    if (n->isElement()) state = model.nextState(state, n->elementId());
  if (state != -1) state = model.nextState(state, id(TBODY));
  if (state == -1 || model.nextState(state, group) == -1) return false;
  // The rows go into ROWS, as the loader puts the rows of a TBODY, and
  // that into the TBODY whose start tag was left out.
  auto* rows = new ElementNode(id(ROWS));
  if (!checkNewNode(rows)) return false;
  const std::uint32_t start = first->index();
  const std::uint32_t end = last->index() + 1;
  const std::uint32_t point = pointStart();
  DocLocation run(table, start, end);
  run.surroundWith(rows);
  if (failure_pending()) return false;
  auto* body = new ElementNode(id(TBODY));
  if (!checkNewNode(body)) return false;
  DocLocation wrapped(table, start, start + 1);
  wrapped.surroundWith(body);
  if (failure_pending()) return false;
  saved.stack.back().state = state;
  saved.stack.back().lastChild = static_cast<std::int16_t>(id(TBODY));
  model.restoreStateStack(saved);
  // The insertion point keeps its place after the rows, now after their
  // body; the remembered path of preformatted ancestors no longer holds
  // for the moved rows.
  enterNode(table, point >= end ? point - (end - start - 1) : point);
  path_.clear();
  return true;
}

bool HtmlLoader::groupTakenHere(int element) {
  const int c = currentElement();
  return element >= 0 && element == id(TBODY) && c >= 0 && c == id(TABLE) &&
         sgml_parser().contentModel().isAllowedHere(element);
}
