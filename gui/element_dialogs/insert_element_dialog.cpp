/*
 * Builds the Insert Element and Change dialog, keeps its rows in step with the selection and
 * issues the chosen edit. Each update runs through fill, which asks a RulesChecker for the
 * permitted elements, writes one row per entry with the element id as row value, and lets
 * preselect choose the starting row. The constructor's command number selects the button label,
 * the kind of list and the help page. Pressing the action button asks canClose, then
 * commandToIssue and selectedElementName, and dispatches a request with the result. The chosen
 * name is never stored: it is looked up from the row value when needed.
 */
#include "gui/element_dialogs/insert_element_dialog.h"

#include <algorithm>
#include <cstring>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/rules/rules_check_state.h"
#include "document/rules/rules_checker.h"
#include "gui/toolkit/dialog_item.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/list_item.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/window_state.h"
#include "sgml/compiled_rules.h"
#include "sgml/sgml_declaration.h"

namespace {

constexpr const char* kResourceName = "InsertEltDlog";
// One title for each of the three list columns, separated by tabs; the marker column gets a blank
// title.
constexpr const char* kHeaderTitles = "Element\t \tDescription";
constexpr win::DWORD kDialogStyle = 0x00C800C0;  // caption, system menu, modal frame, set-font
constexpr win::DWORD kChild = 0x50000000;        // child, visible
constexpr win::DWORD kTabStop = 0x00010000;
constexpr win::DWORD kListStyle = 0x50A10083;    // child, visible, border, scroll, tab stop, notify, tabs
constexpr win::DWORD kDefaultButton = 0x1;
constexpr int kMarkerWidth = 2;
constexpr int kDescriptionWidth = 51;
constexpr int kNameLengthCap = 12;
constexpr int kVisibleRows = 12;

constexpr uint8_t kRequiredFlag = check_flag::kRequired;
constexpr uint8_t kInclusionFlag = check_flag::kFromInclusion;

std::vector<win::BYTE> insert_element_template() {
  win::DialogResourceBuilder b("Insert Element", 0, 0, 232, 152, kDialogStyle);
  b.font(8, "MS Sans Serif");
  b.control("SysHeader32", "", InsertElementDialog::kHeaderId, 7, 7, 218, 12, kChild);
  b.control("LISTBOX", "", InsertElementDialog::kListId, 7, 19, 218, 100, kListStyle);
  b.control("BUTTON", "OK", InsertElementDialog::kActionId, 7, 128, 50, 14, kChild | kTabStop | kDefaultButton);
  b.control("BUTTON", "Cancel", InsertElementDialog::kCancelId, 61, 128, 50, 14, kChild | kTabStop);
  b.control("BUTTON", "&Help", InsertElementDialog::kHelpId, 115, 128, 50, 14, kChild | kTabStop);
  return b.build();
}

// The name length of the active document's rules (the reference quantity
// without one), capped so that the description keeps its room.
int capped_name_length() {
  DocumentWindowLink* window = active_document_window();
  const CompiledRules* rules = window ? window->compiledRules() : nullptr;
  int n = rules ? rules->sgmlDeclaration().record().quantity(Quantity::NAMELEN)
                : defaultQuantities(true)[static_cast<int>(Quantity::NAMELEN)];
  // A NAMELEN of 8 stays 8 and one of 32 becomes 12, so the description column starts out no
  // narrower than 51 - 12 = 39.
  return std::clamp(n, 0, kNameLengthCap);
}

bool has_rules(DocumentWindowLink* window) { return window && window->compiledRules(); }

// The required flag is tested first, so an entry carrying both flags shows "<".
const char* marker_of(uint8_t flags) {
  if (flags & kRequiredFlag) return "<";
  if (flags & kInclusionFlag) return "+";
  return " ";
}

}  // namespace

void register_insert_element_resource() {
  // The initializer of a function-local static runs on the first call only, so opening further
  // dialogs does not register the template again.
  static const bool done = [] {
    win::register_dialog_resource(kResourceName, insert_element_template());
    return true;
  }();
  (void)done;
}

// ---- the dialog ----

InsertElementDialog::InsertElementDialog(win::HWND owner, const char* title, int16_t command)
    : DialogBase(title, owner, nullptr, nullptr, -1, false, false, kResourceName), command_(command) {
  register_insert_element_resource();
  int n = capped_name_length();
  // The three widths add up to 55 whatever the name length: 10, 2 and 43 for a length of 8, or 14,
  // 2 and 39 at the cap of 12.
  const int widths[] = {n + 2, kMarkerWidth, kDescriptionWidth - n};
  // The list carries the dialog's command, so a double click presses the
  // action button.
  list_ = new ListItem("", nullptr, nullptr, 3, widths, kListId, this, false, command, nullptr, true, false,
                       kVisibleRows);
  list_->setHeader(kHeaderId, kHeaderTitles);
  list_->setSortColumn(0);
  DialogItem* buttons[] = {new InsertElementButton(this, command == cmd::kInsertElement ? "Insert" : "Change", command),
                           add_cancel_button(nullptr, this), add_help_button(nullptr, this)};
  layoutButtons(buttons, 3, list_, nullptr, false);
  setDefaultButton(kActionId);
}

InsertElementDialog::~InsertElementDialog() = default;

void InsertElementDialog::update(int) { fill(nullptr); }

void InsertElementDialog::updateAllItems() {
  fill(nullptr);
  DialogBase::updateAllItems();
}

void InsertElementDialog::fill(DocumentWindowLink* window) {
  if (!window) window = active_document_window();
  const CompiledRules* compiled = window ? window->compiledRules() : nullptr;
  // Without rules or a selection there is nothing to ask the checker, so the rows of an earlier
  // document are removed and the action button is disabled. Past this point the selection node
  // handed to the checker is not null.
  if (!compiled || !window->selectionNode()) {
    list_->clearRows();
    list_->refresh();
    disableItem(kActionId);
    return;
  }
  const EditableRules& rules = compiled->elementRules();
  // The Change form uses its own list whatever the selection is. Otherwise a caret asks for
  // elements that can be inserted and a range for elements that can surround it.
  int kind = command_ == cmd::kChange             ? RulesChecker::kChangeList
             : window->selectionIsCaret() ? RulesChecker::kInsertList
                                          : RulesChecker::kSurroundList;
  RulesCheckState entries(9, &rules);
  // Filled by the window below and then passed to the checker as the entries to leave out, so
  // excludeFromInsertLists has to run before elementList.
  RulesCheckState skip(9, &rules);
  // The document's checker answers in the document's checking mode; a
  // window without a document is checked as rules checking on.
  RulesChecker local;
  Document* doc = window->document();
  // A reference, not a copy: with a document, setSelection below changes the document's own
  // checker. The local one is declared at function level so that it outlives this reference.
  RulesChecker& checker = doc ? doc->rulesChecker() : local;
  if (!doc) {
    local.setRules(&rules);
    local.setMode(RulesChecker::kOn);
  }
  checker.setSelection(window->selectionNode(), window->selectionStart(), window->selectionEnd());
  window->excludeFromInsertLists(kind, skip);
  checker.elementList(kind, entries, &skip);

  // The first column as wide as the longest name + 2; the description
  // takes what the first column gives up or needs.
  int longest = 0;
  for (int i = 0; i < entries.count(); ++i)
    longest = std::max(longest, static_cast<int>(entries.entryName(i).size()));
  // Both widths are read before either is changed, because their sum is what gets divided again.
  // With 10 and 43 and a longest name of 14, the first column becomes 16 and the third 53 - 16 =
  // 37. A name too long for the sum leaves the third at 0 instead of a negative width.
  int first = list_->columnWidth(0);
  int third = list_->columnWidth(2);
  list_->setColumnWidth(0, longest + 2);
  list_->setColumnWidth(2, std::max(first + third - longest - 2, 0));
  list_->applyColumnWidths();

  list_->clearRows();
  for (int i = 0; i < entries.count(); ++i) {
    std::string name = entries.entryName(i);
    const char* description = rules.elementDescription(entries.symbol(i));
    const char* texts[] = {name.c_str(), marker_of(entries.flags(i)), description ? description : ""};
    // The element id goes along as the row value; preselect and selectedElementName find the
    // element by it and not by the row's position or text.
    list_->insertRow(texts, 3, entries.symbol(i));
  }
  // Runs after the rows are in, since it searches the list for the row value of the chosen entry.
  preselect(entries, *compiled);
  list_->refresh();
}

void InsertElementDialog::preselect(const RulesCheckState& entries, const CompiledRules& compiled) {
  if (entries.count() == 0) {
    disableItem(kActionId);
    return;
  }
  int chosen = -1;
  // The loop does not stop at a hit, so the last of several required entries is the one chosen.
  for (int i = 0; i < entries.count(); ++i)
    if (entries.flags(i) & kRequiredFlag) chosen = i;
  if (chosen < 0) {
    // Falls back to the document type's element. A missing or empty name gives -1, and a negative
    // result here leaves the choice to the next step.
    const char* docType = compiled.identifier().docTypeName();
    int element = docType && *docType ? compiled.elementRules().elementIndexByName(docType) : -1;
    if (element >= 0) chosen = entries.find(element);
  }
  // The test of chosen in the loop condition skips this step when an earlier one succeeded and
  // otherwise stops at the first entry not marked as an inclusion.
  for (int i = 0; chosen < 0 && i < entries.count(); ++i)
    if (!(entries.flags(i) & kInclusionFlag)) chosen = i;
  if (chosen < 0) chosen = 0;
  // The entry is matched to its row by element id, so this does not depend on rows and entries
  // having the same positions. Row 0 stands when no id matches.
  int row = 0;
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->rowId(r) == entries.symbol(chosen)) row = r;
  enableItem(kActionId);
  list_->markSelected(row, true);
}

std::string InsertElementDialog::selectedElementName() {
  int row = list_->selection();
  DocumentWindowLink* window = active_document_window();
  const CompiledRules* compiled = window ? window->compiledRules() : nullptr;
  // No selected row or no rules gives an empty name, and so does an id for which the rules return
  // no name.
  if (row < 0 || !compiled) return std::string();
  const char* name = compiled->elementRules().elementName(list_->rowId(row));
  return name ? name : "";
}

// Evaluated at each press of the button, so both the setting and the caret test reflect that
// moment. The setting counts as on when it is absent.
int16_t InsertElementDialog::commandToIssue() {
  if (command_ != cmd::kInsertElement || !getrc_bool("include_required_elements", true)) return command_;
  DocumentWindowLink* window = active_document_window();
  return window && window->selectionIsCaret() ? cmd::kInsertElementWithReq : command_;
}

bool InsertElementDialog::canClose(int32_t id, int32_t, int32_t) {
  if (!has_rules(active_document_window())) return false;
  switch (id) {
    case kListId:
      // Merely moving through the rows answers false; only a double click counts as a choice.
      return last_command_notification() == win::LBN_DBLCLK;
    case kCancelId:
      return true;
    case kHelpId:
      // Help opens its page and answers false, so it does not count as a reason to close.
      show_help_context(command_ == cmd::kChange ? kChangeHelp : kInsertHelp);
      return false;
    default:
      break;
  }
  // The warning is raised only at level 2 of the range 0 to 2. At the default of 0 the && stops
  // before the name is even looked up. A refused warning rejects the action.
  if (getrc_int_bounded("accessibility_prompting", 0, 0, 2) == 2 &&
      !warn_inaccessible_element(this, selectedElementName().c_str()))
    return false;
  return list_->selection() >= 0;
}

DialogBase* new_insert_element_dialog(win::HWND owner, const char* title, int16_t command) {
  return new InsertElementDialog(owner, title, command);
}

// ---- the action button ----

InsertElementButton::InsertElementButton(InsertElementDialog* dialog, const char* label, int16_t command)
    : ButtonItem(label, nullptr, nullptr, InsertElementDialog::kActionId, dialog, true, command) {}

void InsertElementButton::attach() {
  // The base class goes first, because the caption can be set only once the button has a window
  // handle.
  ButtonItem::attach();
  // The template's caption is "OK"; the form names the action.
  if (handle()) win::set_window_text(handle(), text());
}

void InsertElementButton::activate(int32_t value, int32_t extra) {
  auto* d = static_cast<InsertElementDialog*>(dialog());
  if (!has_rules(active_document_window())) return;
  catch_frame(
      [&] {
        // The dialog decides before anything is issued; a refusal skips the dispatch but still
        // reaches afterActivate and afterCommand below.
        bool permitted = d->canClose(controlId(), value, extra);
        int16_t number = d->commandToIssue();
        if (permitted && number > 0) {
          // Kept in a local string because the request is given a pointer to its characters, which
          // has to stay valid during the dispatch.
          std::string name = d->selectedElementName();
          CommandRequest request(number);
          request.setStringArg(name.c_str());
          // The closing flag is set just for the dispatch, so code run by the command can tell
          // whether this button closes the dialog.
          d->setClosing(closesDialog());
          dispatch_command(commandContext() ? commandContext() : dispatcher_context(), request);
          d->setClosing(false);
        }
        afterActivate(permitted);
        d->afterCommand(controlId(), value, extra);
      },
      [] {
        // A failure in the steps above is reported here and then cleared, so it does not stay
        // pending after the button press.
        if (AppFail* failure = current_failure()) failure->report(false);
        set_pending_failure(nullptr);
      });
}
