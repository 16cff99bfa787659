// What the HTML "Cell Properties" and "Row Properties" dialogs give the
// property commands: the attributes of a TD or TH (or a TR) to write, and
// the checks both sides share.
#pragma once

#include <optional>
#include <string>
#include <vector>

class DocNode;
class DocView;
class EditableRules;
class GraphicalTable;

class HtmlCellValues {
 public:
  // One attribute to write; an empty value removes it.
  struct Field {
    const char* attribute;
    int id;  // the dialog item that shows it
    std::string value;
  };

  virtual ~HtmlCellValues() = default;
  // Cells (TD, TH) or rows (TR).
  virtual bool forCells() const = 0;
  virtual std::vector<Field> fields() = 0;
};

// The TD or TH (cells) or TR (rows) of the graphical table at the window's
// selection, the table bound there; null anywhere else.
DocNode* html_table_part(GraphicalTable& table, DocView* window, bool cells);

// Null when the value suits the attribute's declared value for the
// element (an empty value always does; a value is folded as the rules
// fold it), else the message to show.
std::optional<std::string> html_attribute_error(const EditableRules& rules, int element, const char* attribute,
                                                std::string& value);
