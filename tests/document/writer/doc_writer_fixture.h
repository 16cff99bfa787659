// A small HTML-like document for the writer tests: rules with a handful of
// elements and attributes, entity tables, and helpers that build a tree
// and write it to a memory stream.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <variant>

#include "document/tree/attribute_rules.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"

namespace writertest {

using RootNode = DocRootNode;

class RulesAttributes : public AttributeRules {
 public:
  explicit RulesAttributes(const EditableRules& rules) : rules_(rules) {}
  int attributeStart(int element_id) const override { return rules_.attributeStart(element_id); }
  int attributeIndexByName(int element_id, const char* name) const override {
    return rules_.attributeIndexByName(element_id, name);
  }
  const char* attributeName(int i) const override { return rules_.attributeName(i); }
  int attributeDeclaredValue(int i) const override { return rules_.attributeDeclaredValue(i); }
  const char* attributeDefault(int i) const override { return rules_.attributeDefault(i); }

 private:
  const EditableRules& rules_;
};

// A child of a node under construction: text or a node.
using Part = std::variant<const char*, DocNode*>;

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An element of the rules by name, with its parts.
  ElementNode* el(const char* name, std::initializer_list<Part> parts = {});
  // The same with attributes {name, value, name, value, ...}.
  ElementNode* ela(const char* name, std::initializer_list<const char*> attributes,
                   std::initializer_list<Part> parts = {});
  DocNode* comment(const char* text);
  DocNode* entityRef(const char* name, const char* text);
  // Appends the parts to a text-bearing node.
  static void fill(DocNode* node, std::initializer_list<Part> parts);
  // Makes the parts the content of the root.
  void content(std::initializer_list<Part> parts) { fill(root_, parts); }

  WriterDocument document();
  // The whole document written with the current settings (a fresh writer
  // of type W); prolog off unless asked.
  template <class W = DocWriter>
  std::string write(uint16_t prolog = 0) {
    W writer(document());
    writer.setPrologFlags(prolog);
    return run(writer);
  }
  std::string run(DocWriter& writer);

  // The product's export settings with UNIX line ends.
  void productSettings();

  EditableRules rules_;
  RulesAttributes attributes_{rules_};
  EntityTable entities_;
  NameDictionary parameters_;
  RootNode* root_ = nullptr;
  const char* doc_type_ = "HTML";
  const char* public_id_ = "-//W3C//DTD HTML 4.01//EN";
  const char* system_id_ = nullptr;
};

}  // namespace writertest
