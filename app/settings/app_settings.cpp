/*
 * Holds the settings record and fills it from tables whose rows point at the fields, so one loop
 * serves each value type. Text rows are read in table order, which matters when a row takes its
 * default from another field.
 */
#include "app/settings/app_settings.h"

#include <cstdlib>

#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"

namespace {

AppSettings& settings_record() {
  static AppSettings settings;
  return settings;
}

// Takes over a string allocated with malloc: it is copied, then freed. Null becomes an absent
// setting.
SettingText take_text(char* text) {
  if (!text) return std::nullopt;
  std::string copy(text);
  std::free(text);
  return copy;
}

}  // namespace

AppSettings& app_settings() { return settings_record(); }

void reset_app_settings() { settings_record() = AppSettings(); }

void read_text_settings(const TextSetting* table, int count) {
  AppSettings& s = app_settings();
  for (int i = 0; i < count; ++i) {
    const TextSetting& record = table[i];
    // A row with same_as ignores its own default_value; that field must have been filled by an
    // earlier row or table. The copy keeps the default's characters alive during the read.
    SettingText fallback = record.same_as ? s.*record.same_as : SettingText();
    const char* default_value = record.same_as ? (fallback ? fallback->c_str() : nullptr) : record.default_value;
    s.*record.field = take_text(getrc_strdup(record.key, default_value));
  }
}

void read_int_settings(const IntSetting* table, int count) {
  AppSettings& s = app_settings();
  for (int i = 0; i < count; ++i)
    s.*table[i].field = getrc_int_bounded(table[i].key, table[i].default_value, table[i].minimum, table[i].maximum);
}

void read_bool_settings(const BoolSetting* table, int count) {
  AppSettings& s = app_settings();
  for (int i = 0; i < count; ++i) s.*table[i].field = getrc_bool(table[i].key, table[i].default_value);
}

const char* setting_bool_text(bool on) { return on ? "true" : "false"; }

bool add_wysiwyg_node_to_hide(const char* name) {
  if (!name) return false;
  std::optional<std::vector<std::string>>& list = app_settings().wysiwyg_nodes_to_hide;
  if (!list) list.emplace();
  list->push_back(name);
  // These pointers borrow from the list's strings, so the list must not change before the store;
  // the null marks the end.
  std::vector<const char*> texts;
  for (const std::string& item : *list) texts.push_back(item.c_str());
  texts.push_back(nullptr);
  // The name stays in the record even when storing fails.
  return setrc_joined("wysiwyg_nodes_to_hide", texts.data()) != 0;
}
