// DisplayOptions: the style sheet of one rules file: a named style entry
// for every element, the pseudo entries (".DEFAULT", ".COMMENT", ...) for
// nodes that are not elements, conditional entries that carry a StyleRule
// in the rule store under their style id, the global record, and the
// shared rulers, tab lists and affix records the entries refer to.
//
// A style id is a RefID of the style sheet store; names are unique.  A
// ruler RefID that is not live stands for the program-wide default ruler.
//
// The element rules are only looked at; they are owned (owns-rules flag)
// only when the options read a copy of them from their own file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "libnvlocal/kind_string_item.h"
#include "sgml/rules_identifier.h"
#include "styles/display_options_header.h"
#include "styles/affix_record.h"
#include "styles/face_name_table.h"
#include "styles/global_style_record.h"
#include "styles/rule_store.h"
#include "styles/ruler_record.h"
#include "styles/spacing_store.h"
#include "styles/style_record.h"
#include "styles/style_rule.h"
#include "styles/style_sheet_store.h"
#include "styles/style_store.h"
#include "styles/tab_stop_list.h"

class CompiledRules;
class EditableRules;
class ObjectStream;
class PropertyList;

// A style entry taken out of the options for editing, owning its parts.
struct StyleEntryInfo {
  std::string name;
  std::unique_ptr<StyleRecord> record;
  std::unique_ptr<StyleRule> rule;
};

// The ruler of every style without a live ruler of its own: four
// adopt-current indents and no tab list.  New document windows take their
// indents from it.
const RulerRecord& shared_default_ruler();

// The clock of the creation time written in the header: seconds since
// 1970 (UTC).  Null (the default) reads the system time; tests that compare
// saved bytes put a fixed clock here.
using CreationClock = uint32_t (*)();
CreationClock& display_options_clock();

class DisplayOptions {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  // Empty stores and ".DEFAULT"; the rules are looked at, not owned.
  explicit DisplayOptions(EditableRules* rules);
  DisplayOptions(const DisplayOptions& other);
  DisplayOptions& operator=(const DisplayOptions&) = delete;
  ~DisplayOptions();
  std::unique_ptr<DisplayOptions> clone() const;

  // Style entries.
  uint16_t styleId(const char* name) const;
  const char* styleName(uint16_t id) const;  // "" when not live
  bool isValidStyleId(uint16_t id) const { return styles_.isLive(id); }
  StyleRecord* styleByName(const char* name) const { return styles_.lookupByName(name); }
  StyleRecord* styleById(uint16_t id) const { return styles_.lookup(id); }
  int styleKind(uint16_t id);  // 0 inline, 1 block
  // An existing name answers its id and changes nothing.
  uint16_t addStyle(const char* name, int kind, const StyleRule* rule);
  uint16_t addStyleRecord(const char* name, std::unique_ptr<StyleRecord>& record, const StyleRule* rule);
  // Stores the info's record itself (the info then holds none) and a copy
  // of its rule; kNone for no info.
  uint16_t addStyleFromInfo(StyleEntryInfo* info);
  // The entry taken out of the options; null when not live.
  std::unique_ptr<StyleEntryInfo> styleEntry(uint16_t id);
  std::unique_ptr<StyleEntryInfo> styleEntryByName(const char* name) { return styleEntry(styleId(name)); }
  // Answers the replaced record (null when the id is not live).
  std::unique_ptr<StyleRecord> replaceStyle(uint16_t id, std::unique_ptr<StyleRecord> record);
  std::unique_ptr<StyleRecord> cloneStyle(const StyleRecord& record);
  void makeStylePlain(uint16_t id);
  void makeStyleExtended(uint16_t id);
  // Deletes what a taken-out entry refers to: ruler, its tab list, affixes.
  void removeStyleParts(StyleEntryInfo& info);
  void applyProperties(StyleRecord& record, const PropertyList& list);
  // The rule of a property list's context properties; null without an
  // element-context or for an unknown element.  Errors in the attribute or
  // ancestor text are shown and the rule built so far is answered.
  static std::unique_ptr<StyleRule> parseSelector(const PropertyList& list, const EditableRules& rules);
  std::unique_ptr<StyleRule> setRuleForStyle(uint16_t id, std::unique_ptr<StyleRule> rule);
  StyleRule* ruleOfStyle(uint16_t id) const;

  // Shared objects.
  std::optional<SpacingRecord> spacingOf(const StyleRecord& record) const;
  const RulerRecord& rulerOf(const StyleRecord& record) const { return rulerById(record.rulerId()); }
  const RulerRecord& rulerById(uint16_t id) const;
  TabStopList* tabListOf(const StyleRecord& record) const { return tabListById(rulerOf(record).tabListId()); }
  TabStopList* tabListById(uint16_t id) const { return tab_lists_.lookup(id); }
  uint16_t tabListFromProperties(const PropertyList& list);
  AffixRecord* affixesOf(const StyleRecord& record) const { return affixes_.lookup(record.affixId()); }
  AffixRecord* affixesOfStyle(uint16_t id) const;
  bool styleHasAffixes(uint16_t id) const { return affixesOfStyle(id) != nullptr; }

  // Global properties.
  void setGlobalProperty(StyleValue& value) { global_.exchangeProperty(value); }
  const GlobalStyleRecord& global() const { return global_; }

  // Maps the rule's element, attributes and ancestors by name from the
  // options' rules to the new rules; false (the rule unchanged) when a name
  // is missing there.
  bool convertStyleEntry(StyleRule& rule, const EditableRules& new_rules) const;

  // Rules, state and file.
  void addPseudoStyles(CompiledRules& rules);
  void convertEntries(CompiledRules& new_rules);
  EditableRules* rules() const { return rules_; }
  const RulesIdentifier& rulesReference() const { return rules_ref_; }
  const DisplayOptionsHeader& header() const { return header_; }
  bool headerMatches(const DisplayOptionsHeader& header) const { return header_ == header; }
  // A new creation time, field 9 telling whether a rule store follows.
  void fillHeader();

  // The body of a display options file and of a saved document's options:
  // header, rules reference, global record, the stores, the rule store and
  // a copy of the element rules when the header says so, and the face
  // names.  Reading remaps every style's face to the index its name has
  // now and adds ".AFFIX" when missing; a damaged body raises its failure.
  void write(ObjectStream& stream);
  void read(ObjectStream& stream);
  uint32_t size(ObjectStream& stream);

  // Writes the options' file ("STS" header, version 3 with a rule store,
  // else 2) through a temporary file renamed over it, so a failed save
  // leaves the old file intact; answers the modification count it saved,
  // which it subtracts.  Failures raise their file error.
  int32_t saveBinaryFile();
  // Opens a display options file and reads its body: false when the file
  // is missing or of another type or version (its file error raised with
  // `raise_on_failure`, else nothing pending); a damaged body raises its
  // failure.
  bool readBinaryFile(const char* path, bool raise_on_failure = false);
  bool rulesMatch(const RulesIdentifier& identifier) const { return rules_ref_.equals(identifier); }
  uint16_t defaultStyleId() const { return default_style_; }
  void addModifications(int32_t n) { modifications_ += n; }
  void subtractModifications(int32_t n) { modifications_ -= n; }
  int32_t modificationCount() const { return modifications_; }
  void setFileName(const char* name);
  const char* fileName() const { return file_name_ ? file_name_->c_str() : nullptr; }

  StyleSheetStore& styles() { return styles_; }
  RuleStore& ruleStore() { return rule_store_; }
  RulerStore& rulers() { return rulers_; }
  TabListStore& tabLists() { return tab_lists_; }
  AffixStore& affixes() { return affixes_; }

 private:
  void makeDefaultStyle();
  // A block entry for every element of the rules that has none.
  void addElementStyles();
  bool writesRules() const { return !rule_store_.empty() && rules_ != nullptr; }
  void remapFaces(FaceNameTable& saved);

  DisplayOptionsHeader header_;
  RulesIdentifier rules_ref_;
  GlobalStyleRecord global_;
  SpacingStore spacing_;
  ItemStore items_;
  RulerStore rulers_;
  TabListStore tab_lists_;
  AffixStore affixes_;
  StyleSheetStore styles_;
  RuleStore rule_store_{&StyleRule::make};
  EditableRules* rules_ = nullptr;
  bool owns_rules_ = false;
  uint16_t default_style_ = kNone;
  int32_t modifications_ = 0;
  std::optional<std::string> file_name_;
};

// Makes options made for other rules use the new rules: entries of
// elements the new rules lack are dropped, conditional entries are mapped
// by name (dropped when that fails), and every new element gets an entry.
// Saving the converted options is the caller's.
void convert_display_options_entries(DisplayOptions& options, CompiledRules& new_rules);
// The conversion, then the save: when the options' file exists the user
// is asked first ("Continue, without saving" keeps the file as it was);
// otherwise they are saved without a question.  Options without a file
// name are not saved.  A failed save raises its file error.
void convert_display_options(DisplayOptions& options, CompiledRules& new_rules);

// Adds the pseudo entries and a block entry for every element of the rules.
void add_pseudo_styles(DisplayOptions& options, CompiledRules& rules);

// The name of an element that has a style entry: null for the nameless
// records the rules keep for their own use (the members of "&" groups).
const char* styled_element_name(const EditableRules& rules, int element);

// Windows own their display options; the release a window makes of them
// when it closes has nothing to do.
inline void release_display_options(DisplayOptions*) {}
