// FindReplaceDialog: the modeless dialogs that hold the user's current
// search: the Find text, the Replace text, the Find In text (an element
// constraint written as start tags) and five options.  They do not search:
// their buttons issue the find and replace commands with the dialog as the
// request's argument, and those commands read the texts and options
// through the accessors below and report back through the report
// operations.  Scripts read and set the same values.
//
// Three flavours of one class, made by the dialog registry:
//   7  "Find and Replace"  Find, Replace, Find In   (the element-list flavour)
//   44 "Find"              Find, Find In
//   68 "Find and Replace"  Find, Replace
// A flavour without a field answers "" for its text.
//
// The check boxes start from their settings.  A user's click on Whole
// Words, Match Case, Wrap or Use Pattern Matching stores the new state as
// the setting ("true" or "false", written back at exit) and tells the
// program's copy through the option store; Backwards Search is never
// stored, and the accessors change the boxes only.
//
// The status-text operations show alerts in this dialog: an error text an
// error alert, an information text an information alert (nothing for an
// empty text).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/shell_link.h"

class DocumentWindowLink;

// The find options the dialog's boxes start from and report to.
enum class FindOption : uint8_t { WholeWords, MatchCase, Backwards, Wrap, Patterns };

// The program's copy of the find options.  The toolkit cannot reach the
// application's settings, so the application fills this; without it the
// boxes start from the settings read by name.
struct FindOptionStore {
  bool (*current)(FindOption option) = nullptr;
  // A user's click changed a stored option.
  void (*changed)(FindOption option, bool on) = nullptr;
};
FindOptionStore& find_option_store();
// The setting of an option ("find_wrap" ...).
const char* find_option_setting(FindOption option);

class FindReplaceDialog : public DialogBase {
 public:
  static constexpr int32_t kFindId = 101;
  static constexpr int32_t kReplaceId = 102;
  static constexpr int32_t kFindInId = 109;
  static constexpr int32_t kMatchCaseId = 112;
  static constexpr int32_t kWholeWordsId = 111;
  static constexpr int32_t kPatternsId = 114;
  static constexpr int32_t kWrapId = 113;
  static constexpr int32_t kBackwardsId = 105;
  static constexpr int32_t kFindButtonId = 103;
  static constexpr int32_t kReplaceButtonId = 104;
  static constexpr int32_t kReplaceAllId = 108;
  static constexpr int32_t kReplaceFindId = 107;
  static constexpr int32_t kCancelId = 2;
  static constexpr int32_t kHelpId = 4;
  static constexpr int kHelpContext = 9;
  // Characters of the selection that takeSelectionText keeps.
  static constexpr size_t kSelectionTextLimit = 256;

  FindReplaceDialog(win::HWND owner, bool replaceForm, bool findInField);
  ~FindReplaceDialog() override;

  bool hasReplaceField() const { return replaceForm_; }
  bool hasFindInField() const { return findInField_; }

  // ---- the options and texts ----
  bool isBackwards() { return box(kBackwardsId); }
  void setBackwards(bool on) { setBox(kBackwardsId, on); }
  bool isWholeWords() { return box(kWholeWordsId); }
  void setWholeWords(bool on) { setBox(kWholeWordsId, on); }
  bool isMatchCase() { return box(kMatchCaseId); }
  void setMatchCase(bool on) { setBox(kMatchCaseId, on); }
  bool isWrap() { return box(kWrapId); }
  void setWrap(bool on) { setBox(kWrapId, on); }
  bool isPatternMatching() { return box(kPatternsId); }
  void setPatternMatching(bool on) { setBox(kPatternsId, on); }
  std::string findText() { return fieldText(kFindId); }
  void setFindText(const char* text) { setItemText(kFindId, text ? text : ""); }
  std::string replaceText() { return fieldText(kReplaceId); }
  void setReplaceText(const char* text) { setItemText(kReplaceId, text ? text : ""); }
  std::string findInText() { return fieldText(kFindInId); }
  void setFindInText(const char* text) { setItemText(kFindInId, text ? text : ""); }

  // Empties Find In and puts into Find the first 256 characters of the
  // active window's selection in its node (empty without a window or with
  // an empty selection).
  void takeSelectionText() { takeSelectionText(active_document_window()); }
  // The same with the window given (the window whose request asks for it).
  void takeSelectionText(DocumentWindowLink* window);

  // ---- reports of the find and replace commands ----
  // "Find: %s" with the message, or "Error in Find string" without one.
  void reportFindError(const char* message);
  void reportReplaceError(const char* message);
  void reportFindInError(const char* message);
  void reportNoMatch();
  void reportReplacementNotAllowed();
  void reportFoundReplaced(int found, int replaced);

  // The notice box of scripts: a ButtonChoiceDialog of the title, the
  // first 64 lines and the first 32 buttons, run modally over the window
  // with the focus; answers the chosen button (from 0).
  static constexpr int kNoticeLineLimit = 64;
  static constexpr int kNoticeButtonLimit = 32;
  static int showNoticeBox(const char* title, const std::vector<std::string>& lines,
                           const std::vector<std::string>& buttons, int defaultButton, int cancelButton);

  // ---- DialogBase ----
  // Error text: a one-line error alert.
  void setStatusText(const char* text) override;
  // Information text: a one-line information alert.
  void setStatusText2(const char* text) override;
  // Enabling, title and field entries from the active window; a window
  // already seen is skipped unless forced.
  void update(int flag) override { updateFrom(active_document_window(), flag != 0); }
  // The same for the window given (none: nothing happens).
  void updateFrom(DocumentWindowLink* window, bool forced);
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  // Puts the element entries ("<NAME>" in rules order) into a field,
  // keeping the text typed there.
  void fillElementEntries(int32_t fieldId, const std::vector<std::string>& entries);

  bool box(int32_t id) { return getItemValue(id) != 0; }
  void setBox(int32_t id, bool on) { setItemValue(id, on ? 1 : 0); }
  std::string fieldText(int32_t id);
  void updateEnabling(DocumentWindowLink& window);
  void refillEntries(DocumentWindowLink& window);
  void storeOption(FindOption option, bool on);

  bool replaceForm_;
  bool findInField_;
  // The window seen by the last update (compared only, never followed).
  const DocumentWindowLink* lastWindow_ = nullptr;
};

// The registry's makers of dialogs 7, 44 and 68.
DialogBase* new_find_and_replace_dialog(win::HWND owner);  // 7
DialogBase* new_find_dialog(win::HWND owner);               // 44
DialogBase* new_find_replace_form_dialog(win::HWND owner);  // 68
