/*
 * Builds the rules, entity tables and node trees the writer tests use, and turns a tree into a
 * string through a real writer. Before a test the shared writer state is reset, the rules are
 * filled from a fixed table and an empty root is made; afterwards the tree is destroyed and the
 * state reset again. A test hangs nodes under the root, wraps it with the rules and tables in a
 * WriterDocument and runs a writer into a memory stream. That document points at the fixture's
 * members, so it must not outlive the fixture.
 */
#include "doc_writer_fixture.h"

#include "document/writer/char_entities.h"
#include "document/writer/doc_writer_settings.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "sgml/element_section.h"

namespace writertest {

namespace {

struct ElementDef {
  const char* name;
  DeclaredContent content;
};

constexpr ElementDef kElements[] = {
    {"HTML", DeclaredContent::Element}, {"HEAD", DeclaredContent::Element},
    {"TITLE", DeclaredContent::Mixed},  {"BODY", DeclaredContent::Mixed},
    {"P", DeclaredContent::Mixed},      {"BR", DeclaredContent::Empty},
    {"PRE", DeclaredContent::Mixed},    {"UL", DeclaredContent::Element},
    {"LI", DeclaredContent::Mixed},     {"B", DeclaredContent::Mixed},
    {"SCRIPT", DeclaredContent::Cdata}, {"IMG", DeclaredContent::Empty},
    {"A", DeclaredContent::Mixed},      {"H1", DeclaredContent::Mixed},
    {"TABLE", DeclaredContent::Element}, {"TR", DeclaredContent::Element},
    {"TD", DeclaredContent::Mixed},     {"NVTBODY", DeclaredContent::Element},
};

}  // namespace

void WriterTest::SetUp() {
  // Settings, mapper and delimiters are shared by the whole process; leftovers of an earlier test
  // would change the output.
  reset_failure_state();
  reset_export_settings();
  application_entity_mapper() = nullptr;
  install_writer_delimiters(nullptr);
  for (const ElementDef& e : kElements)
    rules_.addElement(e.name, static_cast<int>(e.content), 0, nullptr);
  // Looks the element up by name, so the elements must be in the rules already.
  auto attribute = [&](const char* element, const char* name) {
    rules_.addAttribute(rules_.elementIndexByName(element), name, 0, nullptr, 0, 0, nullptr, false,
                        nullptr);
  };
  attribute("IMG", "SRC");
  attribute("IMG", "ALT");
  attribute("A", "HREF");
  attribute("A", "TITLE");
  attribute("TD", "COLSTART");
  attribute("TD", "ALIGN");
  attribute("TD", "ROWSTART");
  root_ = new RootNode();
}

void WriterTest::TearDown() {
  if (root_) root_->destroyTree();
  application_entity_mapper() = nullptr;
  reset_export_settings();
  install_writer_delimiters(nullptr);
}

ElementNode* WriterTest::el(const char* name, std::initializer_list<Part> parts) {
  int id = rules_.elementIndexByName(name);
  // An unknown name fails the test but does not stop it.
  EXPECT_GE(id, 0) << name;
  auto* node = new ElementNode(id);
  fill(node, parts);
  return node;
}

ElementNode* WriterTest::ela(const char* name, std::initializer_list<const char*> attributes,
                             std::initializer_list<Part> parts) {
  ElementNode* node = el(name, parts);
  // Steps by pairs; a last name without a value is ignored.
  for (auto it = attributes.begin(); it != attributes.end() && it + 1 != attributes.end(); it += 2)
    EXPECT_TRUE(node->setAttribute(*it, attributes_, *(it + 1))) << *it;
  return node;
}

DocNode* WriterTest::comment(const char* text) { return new CommentNode(text); }

DocNode* WriterTest::entityRef(const char* name, const char* text) {
  uint16_t id = entities_.indexOf(name);
  // A name is declared once. A second call with the same name ignores its text and returns another
  // node for the same entity.
  if (!entities_.isValidIndex(id)) {
    id = entities_.declare(name);
    entities_.defineInternal(id, EntityTable::Text, "", text);
  }
  return new EntityRefNode(id);
}

void WriterTest::fill(DocNode* node, std::initializer_list<Part> parts) {
  // The cast is unchecked, so the node has to be a text node or derive from one.
  auto* text_node = static_cast<TextNode*>(node);
  for (const Part& part : parts) {
    if (std::holds_alternative<const char*>(part))
      text_node->appendTextAtEnd(CountedString(std::get<const char*>(part)));
    else
      text_node->appendChild(std::get<DocNode*>(part), text_node->length());
  }
}

WriterDocument WriterTest::document() {
  WriterDocument doc;
  doc.root = root_;
  doc.rules = &rules_;
  doc.entities = &entities_;
  doc.parameters = &parameters_;
  doc.doc_type_name = doc_type_;
  doc.public_id = public_id_;
  doc.system_id = system_id_;
  return doc;
}

std::string WriterTest::run(DocWriter& writer) {
  MemoryStream stream(256);
  writer.writeTo(stream);
  // Copied by length, so the output needs no terminating zero.
  return std::string(stream.data(), stream.length());
}

void WriterTest::productSettings() {
  ExportSettings& s = export_settings();
  s.add_line_breaks = true;
  s.max_line_len = 80;
  s.indent_spaces = 2;
  s.eol = LineEnds::Unix;
}

}  // namespace writertest
