// RulesConverter: turns a document read with the rules it was saved with
// (Document::readStoredRules) into one of its current rules: every element
// is renumbered by name, attributes are kept by name (those the new rules
// do not declare with the same declared value are dropped), and entity
// names of the stored table that the current table lacks are declared
// there, undefined.
//
// Entity names of the stored table stay entries of the current one; an
// entry that came from the old rules' entity sets and that the new sets
// lack is left undefined.
//
// A document using an element the current rules lack cannot be converted:
// the user is told which element and the cancel failure is raised; the
// caller discards the document.
//
// Each element's new attribute list is built whole in a temporary node and
// then swapped in with the new number, which allocates nothing: a node
// has either its old number and list or its new ones.  When memory runs
// out while a list is built, the node keeps its old ones and the failure
// ends the conversion (the caller discards the document).
#pragma once

class DocNode;
class Document;

// Test switch: the nth attribute-list build from now on raises the
// out-of-memory failure once its list is built (0: never).  Answers
// whether the switch has fired since it was set.
void set_converter_failure_at(int n);
bool converter_failure_fired();

class RulesConverter {
 public:
  explicit RulesConverter(Document& document) : document_(document) {}
  void run();
  void convertNode(DocNode* node);

 private:
  // Entries the old rules' entity sets defined and the new ones lack
  // become undefined entries.
  void forgetLostSetEntities();

  Document& document_;
};
