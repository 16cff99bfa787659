/*
 * Keeps the styles of a document type together with the rulers, tab lists, affixes and selection
 * rules they refer to, and stores them in a binary file. The parts live in separate tables and
 * name each other by id: a style record holds the ids of its ruler and affixes, a ruler that of
 * its tab list, and the rule store files each rule under a style id. The element rules are either
 * borrowed from a CompiledRules or owned, as owns_rules_ tells, and each change of them has to
 * settle that flag. Moving to other rules converts by name, since element and attribute numbers
 * differ between rules. Saving and loading go through write and read, which must keep the same
 * order of parts.
 */
#include "styles/display_options.h"

#include <cassert>
#include <ctime>
#include <vector>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/safe_file_replace.h"
#include "libnvlocal/object_stream.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/user_data.h"
#include "styles/stored_form.h"
#include "libnvlocal/rc_readers.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "styles/color_map.h"
#include "styles/property_list.h"
#include "styles/style_fonts.h"
#include "styles/style_record_ex.h"
#include "styles/style_selector_parser.h"

namespace {

// The default style's tab list: a stop every 640 units.
constexpr int kDefaultTabCount = 12;
constexpr int16_t kDefaultTabStep = 640;

bool is_ruler_property(StyleProperty p) {
  return p == StyleProperty::LeftIndent || p == StyleProperty::RightIndent || p == StyleProperty::FirstIndent ||
         p == StyleProperty::LastIndent || p == StyleProperty::Tabs;
}

bool has_property(const PropertyList& list, bool (*test)(StyleProperty)) {
  for (const StyleValue& value : list)
    if (test(value.property())) return true;
  return false;
}

// The static cast relies on the store holding StyleRule objects, which is what addStyleRecord and
// setRuleForStyle put into it. A null rule passes through as null.
std::unique_ptr<StyleRule> as_style_rule(std::unique_ptr<StoredRule> rule) {
  return std::unique_ptr<StyleRule>(static_cast<StyleRule*>(rule.release()));
}

}  // namespace

// Stands in for a missing ruler in rulerById and is the pattern applyProperties copies for a new
// one. It is shared by all options, so it is handed out as const.
const RulerRecord& shared_default_ruler() {
  static const RulerRecord ruler;
  return ruler;
}

DisplayOptions::DisplayOptions(EditableRules* rules) : rules_(rules) {
  shared_default_ruler();
  makeDefaultStyle();
}

DisplayOptions::DisplayOptions(const DisplayOptions& other)
    : header_(other.header_),
      rules_ref_(other.rules_ref_),
      global_(other.global_),
      spacing_(other.spacing_),
      items_(other.items_),
      rulers_(other.rulers_),
      tab_lists_(other.tab_lists_),
      affixes_(other.affixes_),
      styles_(other.styles_),
      rule_store_(other.rule_store_),
      rules_(other.rules_),
      owns_rules_(other.owns_rules_),
      default_style_(other.default_style_),
      modifications_(other.modifications_),
      file_name_(other.file_name_) {
  // Up to here rules_ is the other object's pointer. Borrowed rules may stay shared, but owned
  // ones need a clone, or both destructors would delete the same object.
  if (owns_rules_ && rules_) {
    rules_ = static_cast<EditableRules*>(other.rules_->clone());
    if (!rules_) owns_rules_ = false;
    raise_if_null(rules_);
  }
}

DisplayOptions::~DisplayOptions() {
  if (owns_rules_) delete rules_;
}

std::unique_ptr<DisplayOptions> DisplayOptions::clone() const { return std::make_unique<DisplayOptions>(*this); }

// Builds from the inside out, because each part needs the id of the one before: the tab list, then
// the ruler that names it, then the ".DEFAULT" style that names the ruler.
void DisplayOptions::makeDefaultStyle() {
  uint16_t tab_id = kNone;
  uint16_t ruler_id = kNone;
  catch_frame(
      [&] {
        auto tabs = std::make_unique<TabStopList>();
        TabStop stop;
        stop.position = kDefaultTabStep;
        for (int i = 0; i < kDefaultTabCount; ++i) tabs->appendStop(stop);
        // raise_if_null(nullptr) serves as a plain "raise": a list with fewer than 12 stops counts
        // as a failure, as does an id of kNone further down.
        if (tabs->count() != kDefaultTabCount) raise_if_null(nullptr);
        tab_id = tab_lists_.add(tabs);
        if (tab_id == kNone) raise_if_null(nullptr);

        auto ruler = std::make_unique<RulerRecord>();
        for (int i = 0; i < RulerRecord::kIndents; ++i) {
          // The indent is read, changed and put back, so that only its measure becomes 0 pixels.
          StyleValue indent = ruler->indent(i);
          indent.set(0, StyleKind::Pixels);
          ruler->setIndent(i, indent);
        }
        ruler->setTabListId(tab_id);
        ruler_id = rulers_.add(ruler);
        if (ruler_id == kNone) raise_if_null(nullptr);

        std::unique_ptr<StyleRecord> record = std::make_unique<StyleRecordEx>();
        record->setFaceIndex(style_fonts().defaultFace());
        record->setSize(StyleValue::withMeasure(getrc_int_bounded("default_font_size", 12, 6, 32767),
                                                StyleKind::Points, StyleProperty::FontSize));
        record->setStyleBits(0);
        // Options can be made without a colour map, as in a tool; the record then keeps the colour
        // indexes it was constructed with.
        if (ColorMap* colors = color_map()) {
          record->setForegroundIndex(static_cast<int16_t>(colors->defaultForeground()));
          record->setBackgroundIndex(static_cast<int16_t>(colors->defaultBackground()));
        }
        PropertyList paragraph;
        paragraph.append(StyleValue::withEnum(0, StyleProperty::LineHeight));
        record->setParagraph(paragraph);
        record->setJustification(0);
        record->setFillMode(1);
        record->setRulerId(ruler_id);
        default_style_ = styles_.add(".DEFAULT", record);
        if (default_style_ == kNone) raise_if_null(nullptr);
      },
      [&] {
        // Undo the partial work; the failure travels on.
        rulers_.remove(ruler_id);
        tab_lists_.remove(tab_id);
        default_style_ = kNone;
      });
}

uint16_t DisplayOptions::styleId(const char* name) const { return styles_.find(name); }

const char* DisplayOptions::styleName(uint16_t id) const {
  const char* name = styles_.isLive(id) ? styles_.nameOf(id) : nullptr;
  return name ? name : "";
}

// The id must be that of a live style, since the record is used without a test; styleName, in
// contrast, gives an empty text for any other id.
int DisplayOptions::styleKind(uint16_t id) { return styles_.get(id)->kind(); }

// A name that already exists wins: its id is returned, and kind and rule are ignored. This lets
// addPseudoStyles and addElementStyles run over filled options without disturbing styles the user
// has changed.
uint16_t DisplayOptions::addStyle(const char* name, int kind, const StyleRule* rule) {
  uint16_t id = styleId(name);
  if (id != kNone) return id;
  std::unique_ptr<StyleRecord> record;
  if (kind == 1)
    record = std::make_unique<StyleRecordEx>();
  else
    record = std::make_unique<StyleRecord>();
  return addStyleRecord(name, record, rule);
}

uint16_t DisplayOptions::addStyleRecord(const char* name, std::unique_ptr<StyleRecord>& record,
                                        const StyleRule* rule) {
  uint16_t id = styles_.add(name, record);
  // The rule is filed under the new style's id, so it is stored only when the style really got in.
  // The store receives a clone and the caller keeps its own rule.
  if (rule && styles_.isLive(id)) {
    std::unique_ptr<StoredRule> copy = rule->cloneRule();
    rule_store_.add(copy, id);
  }
  return id;
}

uint16_t DisplayOptions::addStyleFromInfo(StyleEntryInfo* info) {
  if (!info) return kNone;
  return addStyleRecord(info->name.c_str(), info->record, info->rule.get());
}

// Takes a style out of the options as one bundle of name, rule and record. The name is copied
// first, while the entry still exists. Ruler, tab list and affixes stay in their tables and the
// record goes on naming them, so the bundle can return through addStyleFromInfo or be finished off
// with removeStyleParts.
std::unique_ptr<StyleEntryInfo> DisplayOptions::styleEntry(uint16_t id) {
  if (!styles_.isLive(id)) return nullptr;
  auto info = std::make_unique<StyleEntryInfo>();
  info->name = styles_.nameOf(id);
  info->rule = as_style_rule(rule_store_.takeByStyle(id));
  info->record = styles_.take(id);
  return info;
}

// Hands back the record that was in place. For an id that is not live the result is null and the
// given record is destroyed, because it was passed by value.
std::unique_ptr<StyleRecord> DisplayOptions::replaceStyle(uint16_t id, std::unique_ptr<StyleRecord> record) {
  if (!styles_.isLive(id)) return nullptr;
  return styles_.set(id, record);
}

std::unique_ptr<StyleRecord> DisplayOptions::cloneStyle(const StyleRecord& record) {
  std::unique_ptr<StyleRecord> copy(static_cast<StyleRecord*>(const_cast<StyleRecord&>(record).clone()));
  raise_if_null(copy.get());
  copy->setAffixId(record.affixId());
  // Affixes are copied into an entry of their own; with a shared id, editing the prefix of the
  // copy would change the original style too.
  if (AffixRecord* affixes = affixesOf(record)) {
    std::unique_ptr<AffixRecord> affix_copy = std::make_unique<AffixRecord>(*affixes);
    copy->setAffixId(affixes_.add(affix_copy));
  }
  return copy;
}

void DisplayOptions::makeStylePlain(uint16_t id) {
  StyleRecord* old = styles_.lookup(id);
  if (!old || old->kind() == 0) return;
  // The new record is built from the old one before set replaces it, as old points at the record
  // the table owns.
  std::unique_ptr<StyleRecord> plain = std::make_unique<StyleRecord>(*old);
  plain->setAffixId(kNone);
  styles_.set(id, plain);
}

// The counterpart of makeStylePlain. Only kind 1 takes ruler properties in applyProperties, so a
// style has to be extended before indents or tabs can have an effect on its ruler.
void DisplayOptions::makeStyleExtended(uint16_t id) {
  StyleRecord* old = styles_.lookup(id);
  if (!old || old->kind() == 1) return;
  std::unique_ptr<StyleRecord> block = std::make_unique<StyleRecordEx>(*old);
  block->setAffixId(kNone);
  styles_.set(id, block);
}

void DisplayOptions::removeStyleParts(StyleEntryInfo& info) {
  if (!info.record) return;
  // The ruler comes out first because it alone knows the id of its tab list.
  if (std::unique_ptr<RulerRecord> ruler = rulers_.remove(info.record->rulerId()))
    tab_lists_.remove(ruler->tabListId());
  affixes_.remove(info.record->affixId());
  // With the record gone, a second call on the same bundle returns at once and cannot remove parts
  // by stale ids.
  info.record.reset();
}

uint16_t DisplayOptions::tabListFromProperties(const PropertyList& list) {
  const StyleValue* tabs = nullptr;
  // The loop runs to the end on purpose of the result: when the list has several Tabs values, the
  // last one counts.
  for (const StyleValue& value : list)
    if (value.property() == StyleProperty::Tabs) tabs = &value;
  if (!tabs || tabs->text().empty()) return kNone;
  auto stops = std::make_unique<TabStopList>();
  stops->addFromText(tabs->text().c_str());
  return tab_lists_.add(stops);
}

// The record takes its own properties first; indents and tabs then go to its ruler, prefix and
// suffix to its affixes. These parts are made only when the list has a property for them. When a
// new part cannot be added the method returns early, with the properties applied so far kept.
void DisplayOptions::applyProperties(StyleRecord& record, const PropertyList& list) {
  record.applyProperties(list);
  if (record.kind() == 1 && has_property(list, is_ruler_property)) {
    if (!rulers_.isLive(record.rulerId())) {
      std::unique_ptr<RulerRecord> ruler = std::make_unique<RulerRecord>(shared_default_ruler());
      uint16_t id = rulers_.add(ruler);
      if (id == kNone) return;
      record.setRulerId(id);
    }
    RulerRecord* ruler = rulers_.lookup(record.rulerId());
    ruler->applyProperties(list);
    ruler->setTabListId(tabListFromProperties(list));
  }
  auto is_affix = [](StyleProperty p) { return p == StyleProperty::Prefix || p == StyleProperty::Suffix; };
  if (has_property(list, is_affix)) {
    if (!affixesOf(record)) {
      // New affixes are tied to the ".AFFIX" style by id, which is why addPseudoStyles and read
      // both see to it that this style exists.
      std::unique_ptr<AffixRecord> affixes = std::make_unique<AffixRecord>(styleId(".AFFIX"));
      uint16_t id = affixes_.add(affixes);
      if (id == kNone) return;
      record.setAffixId(id);
    }
    affixesOf(record)->applyProperties(list);
  }
}

// Turns the context properties of a list into a selection rule. The element is required: without
// it, or with a name the rules do not know, the result is null. Attribute, ancestor and position
// contexts narrow the rule when present.
std::unique_ptr<StyleRule> DisplayOptions::parseSelector(const PropertyList& list, const EditableRules& rules) {
  const StyleValue* context[4] = {};  // element, ancestor, attribute, position
  for (const StyleValue& value : list) {
    // The index works only while the four context properties stand next to each other in
    // StyleProperty, in the order element, ancestor, attribute, position. ElementContext + 2, for
    // example, gives 2, the attribute text; other properties fall outside 0 to 3.
    int i = static_cast<int>(value.property()) - static_cast<int>(StyleProperty::ElementContext);
    if (i >= 0 && i < 4) context[i] = &value;
  }
  if (!context[0]) return nullptr;
  StyleSelectorParser parser(rules);
  int element = element_index_by_name(rules, context[0]->text().c_str());
  if (element < 0) return nullptr;
  parser.result().setElementId(element);
  if (context[2]) {
    parser.setInput(context[2]->text().c_str());
    parser.parseAttributeConditions();
  }
  if (context[1]) {
    parser.setInput(context[1]->text().c_str());
    parser.parseAncestors();
  }
  if (context[3]) parser.result().setPosition(static_cast<int32_t>(context[3]->number()));
  // The result belongs to the local parser, so the caller gets a clone that outlives it.
  return parser.result().clone();
}

// Returns the rule the style had, now owned by the caller, or null when it had none. A null rule
// for a style without one changes nothing.
std::unique_ptr<StyleRule> DisplayOptions::setRuleForStyle(uint16_t id, std::unique_ptr<StyleRule> rule) {
  uint16_t refid = rule_store_.findByStyle(id);
  if (refid != RuleStore::kNone) return as_style_rule(rule_store_.replaceRule(refid, std::move(rule)));
  if (rule) {
    // add takes a holder of the base type by reference, so the rule moves into one first.
    std::unique_ptr<StoredRule> held(rule.release());
    rule_store_.add(held, id);
  }
  return nullptr;
}

StyleRule* DisplayOptions::ruleOfStyle(uint16_t id) const {
  return static_cast<StyleRule*>(rule_store_.ruleOf(rule_store_.findByStyle(id)));
}

std::optional<SpacingRecord> DisplayOptions::spacingOf(const StyleRecord& record) const {
  return spacing_.record(record.spacingId());
}

const RulerRecord& DisplayOptions::rulerById(uint16_t id) const {
  const RulerRecord* ruler = rulers_.lookup(id);
  return ruler ? *ruler : shared_default_ruler();
}

AffixRecord* DisplayOptions::affixesOfStyle(uint16_t id) const {
  const StyleRecord* record = styles_.lookup(id);
  return record ? affixesOf(*record) : nullptr;
}

// Returned by reference so that a caller can install its own clock, for instance to get the same
// creation time in every saved file; while it is null, fillHeader uses the system time.
CreationClock& display_options_clock() {
  static CreationClock clock = nullptr;
  return clock;
}

void DisplayOptions::fillHeader() {
  header_ = DisplayOptionsHeader();
  CreationClock clock = display_options_clock();
  header_.setCreated(clock ? clock() : static_cast<uint32_t>(std::time(nullptr)));
  header_.setField(9, writesRules() ? 1 : 0);
}

void DisplayOptions::setFileName(const char* name) {
  if (name)
    file_name_ = name;
  else
    file_name_.reset();
}

// Ties the options to a set of compiled rules. Those rules are borrowed, so they must outlive the
// options or be replaced before they go. rules_ has to be switched before addElementStyles, which
// reads the element names from it.
void DisplayOptions::addPseudoStyles(CompiledRules& rules) {
  static constexpr struct {
    const char* name;
    int kind;
  } kPseudo[] = {{".COMMENT", 1}, {".MARKSEC", 0}, {".PROCINS", 1},
                 {".VERSION", 0}, {".ENTITY", 0},  {".AFFIX", 0}};
  for (const auto& pseudo : kPseudo) addStyle(pseudo.name, pseudo.kind, nullptr);
  if (owns_rules_) delete rules_;
  owns_rules_ = false;
  rules_ = &rules.elementRules();
  addElementStyles();
  rules_ref_ = rules.identifier();
}

void add_pseudo_styles(DisplayOptions& options, CompiledRules& rules) { options.addPseudoStyles(rules); }

void DisplayOptions::addElementStyles() {
  for (int i = 0; i < rules_->elementCount(); ++i)
    if (const char* name = styled_element_name(*rules_, i)) addStyle(name, 1, nullptr);
}

const char* styled_element_name(const EditableRules& rules, int element) {
  const char* name = rules.elementName(element);
  return name && *name ? name : nullptr;
}

// Rewrites a rule's numbers for other rules by going from old number to name to new number: an
// element that is 4 in rules_ and 7 in new_rules becomes 7. All work is done on a copy, so a rule
// that cannot be converted fully is left unchanged and the result is false.
bool DisplayOptions::convertStyleEntry(StyleRule& rule, const EditableRules& new_rules) const {
  if (!rules_) return false;
  auto map_element = [&](int32_t id) {
    const char* name = element_name(*rules_, id);
    return name ? element_index_by_name(new_rules, name) : -1;
  };
  StyleRule converted = rule;
  converted.setElementId(map_element(rule.elementId()));
  if (converted.elementId() < 0) return false;
  for (AttributeCondition& c : converted.conditions()) {
    const char* name = rules_->attributeName(c.attribute);
    // Attributes are looked up within an element, so the element number must already be the new
    // one here.
    c.attribute = name ? new_rules.attributeIndexByName(converted.elementId(), name) : -1;
    if (c.attribute < 0) return false;
  }
  for (int32_t& id : converted.ancestors()) {
    // This value is a wildcard and not an element number, so it has no name to map and stays.
    if (id == StyleRule::kAnyAncestors) continue;
    id = map_element(id);
    if (id < 0) return false;
  }
  rule = std::move(converted);
  return true;
}

void DisplayOptions::convertEntries(CompiledRules& new_rules) {
  const EditableRules& elements = new_rules.elementRules();
  rules_ref_ = new_rules.identifier();
  // The ids are collected first because removing styles during the walk would change the table it
  // is walking. Names starting with "." and names that are elements of the new rules are not
  // examined.
  std::vector<uint16_t> examined;
  for (uint16_t id = styles_.firstId(); id != kNone; id = styles_.nextId(id)) {
    const char* name = styles_.nameOf(id);
    if (name[0] != '.' && element_index_by_name(elements, name) < 0) examined.push_back(id);
  }
  for (uint16_t id : examined) {
    StyleRule* rule = ruleOfStyle(id);
    if (rule && convertStyleEntry(*rule, elements)) continue;
    styleEntry(id);  // the dropped entry and its rule go; shared parts stay
  }
  rule_store_.rulesChanged();  // converted rules name the new rules' elements
  // The old rules may go only now: convertStyleEntry read the old names from rules_ throughout the
  // loop above.
  if (owns_rules_) delete rules_;
  owns_rules_ = false;
  rules_ = &new_rules.elementRules();
  addElementStyles();
}

void convert_display_options_entries(DisplayOptions& options, CompiledRules& new_rules) {
  options.convertEntries(new_rules);
}

// The conversion in memory always takes place; the rest decides about the file. Options without a
// file name are not saved, an existing file is overwritten only after the user agrees, and a file
// that does not exist yet is written without a question.
void convert_display_options(DisplayOptions& options, CompiledRules& new_rules) {
  options.convertEntries(new_rules);
  const char* file = options.fileName();
  if (!file) return;
  if (is_regular_file(file)) {
    std::string converted = "The display options from ";
    converted.append(file).append(" have been converted");
    const char* lines[] = {"The rules file has been changed.",
                           converted.c_str(),
                           "to use the new rules.",
                           "",
                           "If you save the display options, the options for elements not found",
                           "in the new rules file will be lost.",
                           nullptr};
    if (ask_want_to_cancel(lines, "Save display options to file now", "Continue, without saving") != 0) return;
  }
  options.saveBinaryFile();
}

namespace {

// The faces the program knows now, by name.
std::unique_ptr<FaceNameTable> current_faces() {
  auto faces = std::make_unique<FaceNameTable>();
  StyleFonts& fonts = style_fonts();
  // Faces without a name are skipped, so a face's position in the table can differ from its index;
  // the index is therefore stored beside the name.
  for (int i = 0; i < fonts.faceCount(); ++i)
    if (const char* name = fonts.faceName(i)) faces->addFace(name, static_cast<uint16_t>(i));
  return faces;
}

}  // namespace

// The order of the parts is the file format and must match read step by step. The header is filled
// first, since its rules flag decides whether the rule parts follow. The face names go last: face
// indexes in the styles hold for this run only, and the names let read translate them.
void DisplayOptions::write(ObjectStream& stream) {
  fillHeader();
  header_.write(stream);
  rules_ref_.write(stream);
  global_.write(stream);
  spacing_.write(stream);
  items_.write(stream);
  rulers_.write(stream);
  tab_lists_.write(stream);
  affixes_.write(stream);
  styles_.write(stream);
  if (header_.hasRules()) {
    rule_store_.write(stream);
    rules_->writeToDocument(stream);
  }
  current_faces()->write(stream);
}

// Has to count exactly the parts write puts out. It asks writesRules() directly because the header
// is filled only when write runs.
uint32_t DisplayOptions::size(ObjectStream& stream) {
  uint32_t total = DisplayOptionsHeader::kStoredSize + rules_ref_.streamSize(stream) + global_.streamSize(stream) +
                   spacing_.streamSize(stream) + items_.streamSize(stream) + rulers_.streamSize(stream) +
                   tab_lists_.streamSize(stream) + affixes_.streamSize(stream) + styles_.streamSize(stream);
  if (writesRules()) total += rule_store_.streamSize(stream) + rules_->documentStreamSize();
  return total + current_faces()->streamSize(stream);
}

void DisplayOptions::read(ObjectStream& stream) {
  header_.read(stream);
  rules_ref_.read(stream);
  global_.read(stream);
  spacing_.read(stream);
  items_.read(stream);
  rulers_.read(stream);
  tab_lists_.read(stream);
  affixes_.read(stream);
  styles_.read(stream);
  if (header_.hasRules()) {
    rule_store_.read(stream);
    auto copy = std::make_unique<EditableRules>();
    // A 32-bit length precedes the stored rules. It is used only for the check of the remaining
    // bytes and is not passed on to readFromDocument.
    uint32_t length = 0;
    stored_bytes_left(stream, 4);
    stream.get(&length);
    stored_bytes_left(stream, length);
    copy->readFromDocument(stream);
    // On failure the half-read copy is dropped by its holder and the former rules_ stay in use
    // with their ownership unchanged.
    if (failure_pending()) return;
    if (owns_rules_) delete rules_;
    rules_ = copy.release();
    owns_rules_ = true;
  }
  if (!styles_.isLive(styles_.find(".AFFIX"))) addStyle(".AFFIX", 0, nullptr);
  // Ids come from the stored table, so the one set by makeDefaultStyle no longer applies and is
  // looked up again.
  default_style_ = styles_.find(".DEFAULT");
  FaceNameTable saved;
  saved.read(stream);
  remapFaces(saved);
}

// Translates each style's face index from the saving run to this one by name: a face saved as
// index 3 whose name now has index 5 becomes 5. Negative indexes mean no face and are left alone;
// a name that neither the current faces nor the generic names know ends as -1.
void DisplayOptions::remapFaces(FaceNameTable& saved) {
  std::unique_ptr<FaceNameTable> now = current_faces();
  for (uint16_t id = styles_.firstId(); id != kNone; id = styles_.nextId(id)) {
    StyleRecord* record = styles_.lookup(id);
    int face = record->font().faceIndex();
    if (face < 0) continue;
    uint16_t saved_id = saved.idOfFaceIndex(static_cast<uint16_t>(face));
    const char* name = saved_id == FaceNameTable::kNone ? nullptr : saved.nameOf(saved_id);
    uint16_t now_id = name ? now->find(name) : FaceNameTable::kNone;
    if (now_id != FaceNameTable::kNone) {
      record->setFaceIndex(now->faceIndexOf(now_id));
      continue;
    }
    // A name no face has may be a generic one ("monospace") the fonts
    // give a face for.
    uint16_t generic = name ? style_fonts().faceIndex(name) : StyleFonts::kNoFace;
    record->setFaceIndex(generic == StyleFonts::kNoFace ? -1 : generic);
  }
}

namespace {

constexpr const char* kFileType = "STS";
constexpr const char* kRelease = "2.1";
constexpr const char* kMachineName = "80386";

}  // namespace

// Writes the options to their file and returns how many modifications the save covered. A file
// name must have been set before.
int32_t DisplayOptions::saveBinaryFile() {
  assert(file_name_);
  // The user's data folder is made with the first file saved into it.
  if (directory_part(*file_name_) == user_data_folder()) make_user_data_folder();
  // The count is taken before writing and subtracted only after commit. If a step in between
  // raises, the options still count as modified, and changes counted meanwhile remain: 5 at the
  // start and 6 at the end leave 1.
  int32_t saved = modifications_;
  SafeFileReplace file(file_name_->c_str());
  raise_if_null(file.stream());
  // The file version tells whether rules are included: 3 with them, 2 without. readBinaryFile
  // accepts 1 to 3.
  file.stream()->writeHeader(kFileType, kRelease, writesRules() ? 3 : 2, kMachineName);
  write(*file.stream());
  file.commit();
  subtractModifications(saved);
  return saved;
}

// The result tells whether the file could be opened as this type; raise_on_failure applies to that
// opening step only, not to the reading after it.
bool DisplayOptions::readBinaryFile(const char* path, bool raise_on_failure) {
  std::unique_ptr<FileStream> stream(
      open_versioned_file(path, kFileType, kRelease, 1, 3, kMachineName, raise_on_failure));
  if (!stream) return false;
  read(*stream);
  return true;
}
