/*
 * Adapts the base writer's walk to HTML saves: its overrides answer questions the base asks while
 * writing tags, and startNode can replace a whole node with hook text.
 */
#include "document/writer/doc_writer_html.h"

#include <strings.h>

#include <string>

#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "sgml/editable_rules.h"

OfferSsiText& offer_ssi_text_hook() {
  static OfferSsiText hook = nullptr;
  // Returned by reference, so assigning to the result installs the hook.
  return hook;
}

const char* offer_ssi_text(DocNode* node) {
  OfferSsiText hook = offer_ssi_text_hook();
  return hook ? hook(node) : nullptr;
}

std::vector<int> preformatted_element_ids(const EditableRules* rules) {
  std::vector<int> ids;
  if (rules) {
    for (const char* name : {"NVTBODY", "COLDEFS", "COLDEF", "ROWS", "NV.DTC"}) {
      int id = rules->elementIndexByName(name);
      // Undefined names are dropped, so -1 appears only as the end mark; null rules give just that
      // mark.
      if (id >= 0 && ids.size() < 64) ids.push_back(id);
    }
  }
  ids.push_back(-1);
  return ids;
}

bool HtmlOutputWriter::isTableCell(int element_id) {
  // Without rules the flag stays false, and a later call tries again.
  if (!cells_looked_up_ && document().rules) {
    td_id_ = document().rules->elementIndexByName("TD");
    th_id_ = document().rules->elementIndexByName("TH");
    cells_looked_up_ = true;
  }
  // The >= 0 test keeps an id of -1 from matching an undefined TD or TH.
  return element_id >= 0 && (element_id == td_id_ || element_id == th_id_);
}

bool HtmlOutputWriter::mayBreakInside(DocNode* node) {
  return node && document().html && document().rules && !document().rules->isAddedElement(node->elementId());
}

bool HtmlOutputWriter::omitsAttribute(ElementNode* element, const char* name) {
  if (!document().html || !isTableCell(element->elementId())) return false;
  return strcasecmp(name, "COLSTART") == 0 || strcasecmp(name, "ROWSTART") == 0;
}

EnterAnswer HtmlOutputWriter::startNode(DocNode* node) {
  if (tracking()) return DocWriter::startNode(node);
  const char* text = offer_ssi_text(node);
  if (!text) return DocWriter::startNode(node);
  std::string copy(text);
  if (export_settings().add_line_breaks) newLine(false);
  write(copy, true);
  // No node state was pushed, so the walk must not descend.
  return EnterAnswer::PassOver;
}
