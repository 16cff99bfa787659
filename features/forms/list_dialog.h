// The "List Properties" dialog (kind 10): a SELECT's NAME, SIZE and
// MULTIPLE, and its OPTIONs as a list of entries (text, value, default)
// that the user adds, takes out for editing and moves up and down.
//
// Invariants: at most one entry is the default; an entry keeps the OPTION
// it came from (none for a new one), so that a rebuilt OPTION keeps that
// OPTION's other attributes; the entry taken out for editing ("Remove/
// Edit") is not in the list and gives its OPTION to the entry added next.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/html/html_property_dialogs.h"
#include "features/forms/form_properties_dialog.h"

class GroupBoxItem;
class ListItem;

namespace list_dialog {
constexpr int kGroupId = 100;
constexpr int kNameId = 102;
constexpr int kSizeId = 104;
constexpr int kMultipleId = 105;
constexpr int kItemTextId = 107;
constexpr int kItemValueId = 109;
constexpr int kDefaultId = 110;
constexpr int kAddId = 111;
constexpr int kRemoveId = 112;
constexpr int kListId = 116;
constexpr int kHeaderId = 117;
constexpr int kUpId = 118;
constexpr int kMoveLabelId = 119;
constexpr int kDownId = 120;
}  // namespace list_dialog

// For an OPTION element: its text, whether SELECTED is given and its
// VALUE (none when absent); false for any other node.
bool optionProperties(DocNode* node, HtmlView& view, std::string* text, bool* selected,
                      std::optional<std::string>* value);

class ListDialog : public FormPropertiesDialog, public ListPropertiesDialog {
 public:
  struct Entry {
    std::string text;
    std::string value;
    bool isDefault = false;
    DocNode* source = nullptr;
  };

  explicit ListDialog(win::HWND owner);
  ~ListDialog() override;

  void refresh() override;
  // A scratch document under the page's rules holding the new SELECT: the
  // selected SELECT's attributes with NAME, SIZE and MULTIPLE from the
  // fields, and one OPTION per entry in list order.
  Document* buildSelect() override;

  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
  bool buildTemplate() override;

  const std::vector<Entry>& entries() const { return entries_; }
  const std::optional<Entry>& entryBeingEdited() const { return editing_; }

 private:
  void addEntry();
  void takeOutSelected();
  void moveSelected(int step);
  void refill(int selectedEntry);
  int selectedEntry();
  void enableButtons();
  DocNode* currentSelect();

  GroupBoxItem* group_ = nullptr;
  ListItem* list_ = nullptr;
  std::vector<Entry> entries_;
  std::optional<Entry> editing_;
};
