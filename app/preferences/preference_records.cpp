/*
 * Builds one linked list of preference records from a constant table, joining control ids and
 * setting names to the variables that hold the values. The table's records point into
 * app_settings() or export_settings(), so a setter's write reaches the program at once, while
 * helper records carry their own value and are appended per file extension. Lookups by id find
 * nothing until build_preference_records has run; add_helper_preferences runs it itself. After
 * free_preference_records the record pointers handed out are dead, and the next build starts
 * afresh.
 */
#include "app/preferences/preference_records.h"

#include <list>
#include <string>

#include "document/writer/doc_writer_settings.h"
#include "libnvlocal/rc_lookup.h"
#include "styles/font_cache.h"
#include "views/html/html_view.h"

namespace {

using S = AppSettings;
using K = PreferenceKind;

// Where an export record's variable lives in the writer's settings.
enum class ExportField : int8_t { None, IndentSpaces, MaxLineLen, List };

// One row of the table. It holds pointers to members rather than addresses, so the table can be
// constexpr; make_record joins them to the settings object at run time.
struct RecordSpec {
  int32_t id;
  const char* setting;
  K kind;
  SettingText S::*text = nullptr;
  bool S::*flag = nullptr;
  int S::*number = nullptr;
  int minimum = 0, maximum = 0;
  ExportField exportField = ExportField::None;
  ExportList list = ExportList::IndentTags;
};

constexpr RecordSpec text(int32_t id, const char* setting, SettingText S::*field) {
  return {id, setting, K::Text, field};
}
// The builders fill RecordSpec by position, with nullptr for the slots they skip, so changing the
// order of its fields means changing them too.
constexpr RecordSpec flag(int32_t id, const char* setting, bool S::*field) {
  return {id, setting, K::Boolean, nullptr, field};
}
// The range is only carried along for the sheet: tag_font_size gets 4 to 200, while 0, 0 makes
// hasRange() false and leaves the number unchecked.
constexpr RecordSpec number(int32_t id, const char* setting, int S::*field, int minimum, int maximum) {
  return {id, setting, K::Integer, nullptr, nullptr, field, minimum, maximum};
}
constexpr RecordSpec writer_number(int32_t id, const char* setting, ExportField field, int minimum, int maximum) {
  return {id, setting, K::Integer, nullptr, nullptr, nullptr, minimum, maximum, field};
}
// The setting name stays null here; make_record takes it from export_list_key.
constexpr RecordSpec writer_list(int32_t id, ExportList which) {
  return {id, nullptr, K::List, nullptr, nullptr, nullptr, 0, 0, ExportField::List, which};
}

// The records in list order.
constexpr RecordSpec kRecords[] = {
    text(256, "default_author_name", &S::default_author_name),
    text(257, "organization", &S::organization),
    flag(272, "show_tooltips", &S::show_tooltips),
    flag(273, "access_dms_files", &S::access_dms_files),
    flag(274, "use_open_market", &S::use_open_market),
    flag(275, "rules_checking_always_off", &S::rules_checking_always_off),
    number(288, "accessibility_prompting", &S::accessibility_prompting, 0, 0),  // a radio group
    flag(305, "activate_acctools", &S::activate_acctools),
    flag(304, "pin_acctools", &S::pin_acctools),
    text(320, "ISMAP_type", &S::ISMAP_type),
    flag(512, "show_tags", &S::show_tags),
    flag(528, "show_background_image", &S::show_background_image),
    flag(529, "show_inline_images", &S::show_inline_images),
    flag(530, "show_comments", &S::show_comments),
    flag(531, "show_urls", &S::show_urls),
    flag(532, "show_head_element", &S::show_head_element),
    flag(533, "size_text_to_window", &S::size_text_to_window),
    text(770, "tag_icon_color", &S::tag_icon_color),
    text(771, "tag_icon_background_color", &S::tag_icon_background_color),
    text(768, "tag_font_name", &S::tag_font_name),
    number(769, "tag_font_size", &S::tag_font_size, 4, 200),
    text(784, "default_font_name", &S::default_font_name),
    number(785, "default_font_size", &S::default_font_size, 4, 200),
    text(786, "source_color_foreground", &S::source_color_foreground),
    text(787, "source_color_background", &S::source_color_background),
    text(800, "source_color_start_tag", &S::source_color_start_tag),
    text(801, "source_color_end_tag", &S::source_color_end_tag),
    text(802, "source_color_script", &S::source_color_script),
    text(803, "source_color_quote", &S::source_color_quote),
    text(804, "source_color_comment", &S::source_color_comment),
    text(805, "source_color_decl", &S::source_color_decl),
    writer_number(1024, "export_indent_spaces", ExportField::IndentSpaces, 0, 16),
    writer_number(2324, "export_max_line_len", ExportField::MaxLineLen, 0, 65000),
    writer_list(1057, ExportList::IndentTags),
    writer_list(1058, ExportList::BlankLineBeforeStartTags),
    writer_list(1059, ExportList::BlankLineAfterStartTags),
    writer_list(1060, ExportList::NewLineBeforeStartTags),
    writer_list(1061, ExportList::NewLineAfterStartTags),
    writer_list(1062, ExportList::BlankLineBeforeEndTags),
    writer_list(1063, ExportList::BlankLineAfterEndTags),
    writer_list(1064, ExportList::NewLineBeforeEndTags),
    writer_list(1065, ExportList::NewLineAfterEndTags),
    text(1289, "animated_gif_viewer", &S::animated_gif_viewer),
    text(1290, "animated_gif_editor", &S::animated_gif_editor),
    text(1288, "extensions", &S::extensions),
    text(1537, "default_template", &S::default_template),
    flag(1538, "make_backup_file", &S::make_backup_file),
    flag(1539, "warn_before_saving", &S::warn_before_saving),
    text(1540, "backup_ext", &S::backup_ext),
    number(1541, "max_changes_between_saves", &S::max_changes_between_saves, 0, 65535),
    number(1542, "max_time_between_saves", &S::max_time_between_saves, 0, 1090),
    text(1795, "user_dict", &S::user_dict),
    text(1797, "supp_dict", &S::supp_dict),
};

// The same ids as the sheet's viewer and editor fields. Helper records of different extensions
// share them, so find_preference gives just the first one added; a particular extension's record
// has to be looked up by key.
constexpr int32_t kViewerId = 1281;
constexpr int32_t kEditorId = 1282;

// The records live in a std::list so that their addresses, which the
// links and the sheet hold, stay put while helper records are added.
struct RecordList {
  std::list<PreferenceRecord> records;
  bool built = false;
};

RecordList& record_list() {
  static RecordList list;
  return list;
}

// Takes addresses inside the two settings objects, so these must outlive the records.
PreferenceRecord make_record(const RecordSpec& spec) {
  PreferenceRecord record;
  record.id = spec.id;
  record.kind = spec.kind;
  record.minimum = spec.minimum;
  record.maximum = spec.maximum;
  S& settings = app_settings();
  ExportSettings& writer = export_settings();
  switch (spec.exportField) {
    case ExportField::None:
      // Set in each case rather than once above the switch, because a list row's setting is null
      // and a std::string must not be assigned a null pointer.
      record.setting = spec.setting;
      if (spec.text) record.text = &(settings.*spec.text);
      if (spec.flag) record.flag = &(settings.*spec.flag);
      if (spec.number) record.number = &(settings.*spec.number);
      break;
    case ExportField::IndentSpaces:
      record.setting = spec.setting;
      record.number = &writer.indent_spaces;
      break;
    case ExportField::MaxLineLen:
      record.setting = spec.setting;
      record.number = &writer.max_line_len;
      break;
    case ExportField::List:
      record.setting = export_list_key(spec.list);
      record.list = &writer.list_texts[static_cast<int>(spec.list)];
      break;
  }
  return record;
}

// Rebuilds the next pointers over the whole list, so a record just appended becomes reachable for
// the loops that follow next.
void link_records() {
  PreferenceRecord* previous = nullptr;
  for (PreferenceRecord& record : record_list().records) {
    if (previous) previous->next = &record;
    previous = &record;
  }
  if (previous) previous->next = nullptr;
}

// A font name the cache does not know becomes the cache's default face.
void make_font_name_valid(SettingText& name) {
  FontCache* cache = font_cache();
  // Without a cache there is nothing to check against, and the name stays as it is.
  if (!cache) return;
  // An unset name is tested as Arial but not stored as such: if the cache knows Arial, the setting
  // remains unset.
  std::string wanted = name.value_or("Arial");
  if (cache->faceIndex(wanted.c_str()) != 0xFFFF) return;
  const char* fallback = cache->faceName(cache->defaultFace());
  if (fallback) name = fallback;
}

// Null and "" both become none, so clearing a field that is already unset does not count as a
// change.
SettingText as_setting_text(const char* text) {
  if (!text || !*text) return std::nullopt;
  return std::string(text);
}

// Keys are compared exactly, case included, and table records are passed over even if their
// setting name is equal.
PreferenceRecord* helper_record(const std::string& key) {
  for (PreferenceRecord& record : record_list().records)
    if (record.helper && record.setting == key) return &record;
  return nullptr;
}

void add_helper(int32_t id, const std::string& key) {
  PreferenceRecord* record = helper_record(key);
  if (!record) {
    PreferenceRecord made;
    made.id = id;
    made.setting = key;
    made.kind = K::Text;
    made.helper = true;
    record_list().records.push_back(std::move(made));
    record = &record_list().records.back();
    // Set only now that the record is in the list: a pointer taken in made would still point at
    // the local's value after the move.
    record->text = &record->value;
    link_records();
  }
  // A changed record holds an edit not yet stored. Reloading it when its extension is chosen again
  // would lose that edit and the saved copy that Cancel needs.
  if (record->changed) return;
  record->value = getrc_string(key.c_str(), nullptr);
  // An empty setting becomes none, matching what as_setting_text makes of an empty field;
  // otherwise an untouched field would compare as different and be flagged.
  if (record->value && record->value->empty()) record->value.reset();
  record->saved = record->value;
}

}  // namespace

PreferenceRecord* build_preference_records() {
  RecordList& list = record_list();
  if (!list.built) {
    S& settings = app_settings();
    // The names are corrected directly in the settings before any record exists, so no changed
    // flag is raised for them.
    make_font_name_valid(settings.tag_font_name);
    make_font_name_valid(settings.entity_font_name);
    make_font_name_valid(settings.default_font_name);
    for (const RecordSpec& spec : kRecords) list.records.push_back(make_record(spec));
    link_records();
    list.built = true;
  }
  return first_preference();
}

PreferenceRecord* first_preference() {
  RecordList& list = record_list();
  return list.records.empty() ? nullptr : &list.records.front();
}

// Follows the next links in list order, so with equal ids the earliest record wins.
PreferenceRecord* find_preference(int32_t id) {
  for (PreferenceRecord* record = first_preference(); record; record = record->next)
    if (record->id == id) return record;
  return nullptr;
}

PreferenceRecord* find_helper_preference(const std::string& key) { return helper_record(key); }

// A null record, another kind or an equal value all answer false and leave the flag as it was;
// false does not mean that the flag is down.
bool set_preference_bool(PreferenceRecord* record, bool value) {
  if (!record || record->kind != K::Boolean || !record->flag || *record->flag == value) return false;
  *record->flag = value;
  record->changed = true;
  return true;
}

// The value is stored as given, without a look at minimum and maximum; checking the range is up to
// the caller.
bool set_preference_int(PreferenceRecord* record, int value) {
  if (!record || record->kind != K::Integer || !record->number || *record->number == value) return false;
  *record->number = value;
  record->changed = true;
  return true;
}

bool set_preference_text(PreferenceRecord* record, const char* text) {
  if (!record) return false;
  if (record->kind == K::Text && record->text) {
    SettingText wanted = as_setting_text(text);
    // Helper records pass here too, since their text points at their own value.
    if (*record->text == wanted) return false;
    *record->text = std::move(wanted);
    record->changed = true;
    return true;
  }
  if (record->kind == K::List && record->list) {
    // Lists have no unset state, so null becomes "". The joined texts are compared as a whole:
    // "UL;OL" against "OL;UL" counts as a change.
    std::string wanted = text ? text : "";
    if (*record->list == wanted) return false;
    *record->list = std::move(wanted);
    record->changed = true;
    return true;
  }
  return false;
}

// A record whose pointer is not set reads as "", false or 0 according to its kind.
std::string preference_text(const PreferenceRecord& record) {
  switch (record.kind) {
    case K::Text: return record.text && *record.text ? **record.text : std::string();
    case K::Boolean: return setting_bool_text(record.flag && *record.flag);
    case K::Integer: return std::to_string(record.number ? *record.number : 0);
    case K::List: return record.list ? *record.list : std::string();
  }
  return std::string();
}

void add_helper_preferences(const char* extension) {
  if (!extension || !*extension) return;
  // Must come first: the build appends the table's records, so a helper added to an unbuilt list
  // would end up in front of them.
  build_preference_records();
  add_helper(kViewerId, HtmlView::viewerKeyFor(extension));
  add_helper(kEditorId, HtmlView::editorKeyFor(extension));
}

// Touches helper records only. Unchanged ones are skipped because their value still equals the
// saved copy that add_helper took.
void restore_helper_preferences() {
  for (PreferenceRecord* record = first_preference(); record; record = record->next) {
    if (!record->helper || !record->changed) continue;
    record->value = record->saved;
    record->changed = false;
  }
}

void free_preference_records() {
  RecordList& list = record_list();
  // Helper values are destroyed with their records, whereas the settings the other records point
  // to stay.
  list.records.clear();
  // Lets the next build fill the list again; left true, it would answer null from the empty list.
  list.built = false;
}
