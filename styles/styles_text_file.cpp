/*
 * Writes display options as nested lists, one list per entry inside an outer pair of parentheses.
 * write_styles_text has write_header open the outer list, writes the global entry, then walks the
 * style store and closes the list. The parentheses are plain text spread over several functions,
 * so a change to an opening one needs the matching change where it is closed.
 */
#include "styles/styles_text_file.h"

#include <string>

#include "libnvlocal/object_stream.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/rules_identifier.h"
#include "styles/display_options.h"
#include "styles/style_text_writer.h"
#include "styles/style_value.h"

namespace {

constexpr int kTextFileVersion = 1;

// One comment line; a line end inside a value (the rules' identifiers come
// from outside) would end the comment, so it is written as a blank.
void comment(ObjectStream& stream, const char* label, const char* value) {
  // A comment starts with its own line end but does not finish with one, so data written after it
  // must begin with a line end or it would be read as part of the comment.
  write_text(stream, "\n\t; ");
  write_text(stream, label);
  // A null value leaves only the label. Each line-end character becomes one blank, so "a", CR, LF,
  // "b" comes out as "a", two blanks, "b".
  std::string text = value ? value : "";
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  write_text(stream, text);
}

void write_header(ObjectStream& stream, const RulesIdentifier& rules) {
  // Stays open until write_styles_text writes the last parenthesis after the final entry.
  write_text(stream, "(");
  comment(stream, "K/W styles file for DTD with", nullptr);
  comment(stream, "  Document type name:  ", rules.docTypeName());
  comment(stream, "  Public Identifier:   ", rules.publicId());
  comment(stream, "  System Identifier:   ", rules.systemId());
  comment(stream, "  File Name:           ", rules.fileName());
  write_text(stream, "\n");
  comment(stream, "styles file version number", nullptr);
  write_text(stream, "\n\t");
  write_text(stream, std::to_string(kTextFileVersion));
  write_text(stream, "\n");
}

void write_string(ObjectStream& stream, StyleProperty property, const std::string& text) {
  StyleValue::withString(text.c_str(), property).writeText(stream);
}

void write_context(ObjectStream& stream, const StyleRule& rule, const EditableRules* rules) {
  // The texts are formed from the rules, so without them the entry carries no context at all, not
  // even its position.
  if (!rules) return;
  std::string element = rule.elementText(*rules);
  if (!element.empty()) write_string(stream, StyleProperty::ElementContext, element);
  std::string ancestors = rule.ancestorText(*rules);
  if (!ancestors.empty()) write_string(stream, StyleProperty::AncestorContext, ancestors);
  std::string attributes = rule.attributeText(*rules);
  if (!attributes.empty()) write_string(stream, StyleProperty::AttributeContext, attributes);
  if (rule.position() != 0)
    StyleValue::withMeasure(rule.position(), StyleKind::PositionCount, StyleProperty::PositionContext)
        .writeText(stream);
}

void write_entry(DisplayOptions& options, ObjectStream& stream, uint16_t id) {
  StyleRecord& record = *options.styleById(id);
  write_text(stream, "\n");
  comment(stream, "element style", nullptr);
  write_text(stream, "\n\t(\"");
  write_escaped(stream, options.styleName(id));
  // Opens the property list inside the entry's list; the "))" at the end of this function closes
  // both.
  write_text(stream, "\"\n\t (");
  start_style_entry();
  if (const StyleRule* rule = options.ruleOfStyle(id)) write_context(stream, *rule, options.rules());
  StyleValue::withEnum(record.kind(), StyleProperty::FormatType).writeText(stream);
  record.write(stream);
  // The ruler is fetched only for a record of kind 1 whose ruler id is live; other entries go
  // straight on to their prefix and suffix.
  if (record.kind() == 1 && options.rulers().isLive(record.rulerId())) {
    RulerRecord ruler = options.rulerById(record.rulerId());
    ruler.write(stream);
    if (const TabStopList* tabs = options.tabListById(ruler.tabListId()))
      write_string(stream, StyleProperty::Tabs, tabs->text());
  }
  if (AffixRecord* affixes = options.affixesOf(record)) {
    affixes->write(stream);
  } else {
    write_string(stream, StyleProperty::Prefix, "");
    write_string(stream, StyleProperty::Suffix, "");
  }
  write_text(stream, "))");
}

}  // namespace

void write_styles_text(DisplayOptions& options, ObjectStream& stream, const CompiledRules& rules) {
  StyleTextMode text_mode;
  write_header(stream, rules.identifier());
  comment(stream, "global styles", nullptr);
  write_text(stream, "\n\t(\".GLOBAL\"\n\t (");
  start_style_entry();
  GlobalStyleRecord global = options.global();
  global.write(stream);
  write_text(stream, "))");
  const StyleSheetStore& styles = options.styles();
  for (uint16_t id = styles.firstId(); id != StyleSheetStore::kNone; id = styles.nextId(id))
    write_entry(options, stream, id);
  write_text(stream, "\n)\n");
}
