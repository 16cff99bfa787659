// UnknownMarkupList: what the HTML loader does with tags and attributes
// that the rules do not declare: known misspellings are corrected, names on
// the discard lists are dropped, and anything else is asked about (the
// unknown-element and unknown-attribute questions of LoaderApplication),
// which may declare the name as a user extension of the rules.
//
// Program-wide for the run: the misspelled-element and misspelled-attribute
// pairs (the settings, then the built-in attribute list), the attribute
// names to discard.  Per loader: the element names to discard, read from
// `elements_to_discard` and stored back there when changed.  Names are
// compared ignoring ASCII case.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/build/element_name_cache.h"
#include "libnvlocal/script_obj.h"
#include "sgml/entity_description.h"

class BuildTarget;
class CompiledRules;

// The unknown-element question's exchange record.
struct UnknownElementRecord {
  std::string name;          // the tag name (at most 63 characters); may be edited
  std::string description;   // filled by the answer
  int declaredContent = 0;   // 0 MIXED ... 5 EMPTY
  bool preserveSpace = false;
  bool block = false;
  bool hide = false;         // hide the element in the WYSIWYG view
};

// The unknown-attribute question's exchange record.
struct UnknownAttributeRecord {
  std::string name;        // the attribute name (at most 63 characters); may be edited
  std::string help;        // filled by the answer
  std::string values;      // allowed values separated by blanks; empty for CDATA
  std::string elementName;
  std::vector<std::string> attributeNames;  // the element's attributes that are not FIXED
};

// Answers of the two questions.
namespace unknown_markup_answer {
inline constexpr int kAbort = -1;          // end the parse without a message
inline constexpr int kParserError = 102;   // the parser reports the markup
inline constexpr int kDiscardName = 103;   // discard this name from now on
inline constexpr int kDiscardAll = 104;    // discard every unknown name (105 too)
inline constexpr int kDiscardAllToo = 105;
inline constexpr int kReadAsText = 106;    // element only: the tag is read as text
inline constexpr int kUseName = 1;         // any other: use the (edited) name
}  // namespace unknown_markup_answer

// The application side of an HTML import: the questions about unknown
// markup and the WYSIWYG-hidden elements.  The toolkit phase gives the
// questions dialogs; without a display the defaults keep the markup: the
// name is used as it is and declared as a user extension for the run.
class LoaderApplication {
 public:
  virtual ~LoaderApplication() = default;
  virtual int askUnknownElement(UnknownElementRecord& record, bool (*isElement)(const char* name, void* context),
                                void* context);
  virtual int askUnknownAttribute(UnknownAttributeRecord& record);
  virtual void hideInWysiwyg(const char* elementName);
};

// The batch-mode application (the defaults).
LoaderApplication& batch_loader_application();

class UnknownMarkupList : public ObjectBase {
 public:
  UnknownMarkupList(LoaderApplication* application, BuildTarget* target);
  ~UnknownMarkupList() override;
  UnknownMarkupList(const UnknownMarkupList&) = delete;
  UnknownMarkupList& operator=(const UnknownMarkupList&) = delete;

  const char* elementName(ElementIndex element);
  ElementIndex elementIndex(const char* name, int noAsk);
  int attributeIndex(const char* name, ElementIndex element);
  const char* tokenValueReplacement(ElementIndex, const char*) { return nullptr; }
  const char* groupValueReplacement(int, const char*) { return nullptr; }

  const std::vector<std::string>& discardedElements() const { return discard_; }

  // The run's lists (for tests).
  static std::vector<std::pair<std::string, std::string>>& misspelledElements();
  static std::vector<std::pair<std::string, std::string>>& misspelledAttributes();
  static std::vector<std::string>& discardedAttributes();
  static void forgetRunLists();

 private:
  ElementIndex unknownElement(const char* name);
  // The element a misspelled-elements pair corrects the name to, or -1.
  ElementIndex correctedElement(const char* name);
  ElementIndex useElementName(const char* oldName, const UnknownElementRecord& record);
  ElementIndex discardTag();
  bool isDiscarded(const char* name) const;
  int useAttributeName(const char* name, ElementIndex element, const UnknownAttributeRecord& record);
  void addDiscardedAttribute(const char* name);
  CompiledRules* rules() const;
  void reinstallRules();

  LoaderApplication* application_;
  BuildTarget* target_;
  ElementNameCache names_;
  std::vector<std::string> discard_;
  bool changed_ = false;
  bool discardAllElements_ = false;
  bool discardAllAttributes_ = false;
};

// Points the parser's five element-manager hooks at the list.
void install_element_manager(UnknownMarkupList* list);
