// RulesConverter: turns a document read with the rules it was saved with
// (Document::readStoredRules) into one of its current rules: every element
// is renumbered by name, attributes are kept by name (those the new rules
// do not declare with the same declared value are dropped), and entity
// names of the stored table that the current table lacks are declared
// there, undefined.
//
// A document using an element the current rules lack cannot be converted:
// the user is told which element and the cancel failure is raised; the
// caller discards the document.
#pragma once

class DocNode;
class Document;

class RulesConverter {
 public:
  explicit RulesConverter(Document& document) : document_(document) {}
  void run();
  void convertNode(DocNode* node);

 private:
  Document& document_;
};
