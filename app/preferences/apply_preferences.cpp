#include "app/preferences/apply_preferences.h"

#include <string>

#include "app/preferences/options_sheet.h"
#include "app/preferences/preference_records.h"
#include "app/settings/app_settings.h"
#include "libnvlocal/app_services.h"
#include "app/shell/app_state.h"
#include "app/shell/apply_to_documents.h"
#include "app/shell/general_application.h"
#include "app/shell/kw_application.h"
#include "document/writer/doc_writer_settings.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/rc_save.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/tag_markers.h"
#include "views/html/html_view.h"

namespace {

// What applying one record does beyond storing it.
enum class Effect : uint8_t {
  RestartDms,               // "Enable ODMA" waits for the next start
  MenusSetUp,               // the menus change
  RulesChecking,            // every document follows rules_checking_always_off
  BackgroundImages,         // every window shows or hides its background
  InlineImages,             // HTML windows show images or boxes
  WrapWidth,                // text sized to the window or to the margin
  TagFontFace,              // tag and entity faces looked up again
  TagFontSize,              // the tag font made again
  TagColors,                // tag icons recoloured
  RestartDefaultFont,       // "Default font name" waits for the next start
  UserDictionary,           // the user dictionary loaded
  RestartSupplementary,     // "Supplementary dictionaries" wait for the next start
};

struct EffectRow {
  int32_t id;
  Effect effect;
};

constexpr EffectRow kEffects[] = {
    {273, Effect::RestartDms},        {274, Effect::MenusSetUp},         {305, Effect::MenusSetUp},
    {275, Effect::RulesChecking},     {528, Effect::BackgroundImages},   {529, Effect::InlineImages},
    {533, Effect::WrapWidth},         {768, Effect::TagFontFace},        {769, Effect::TagFontSize},
    {770, Effect::TagColors},         {771, Effect::TagColors},          {784, Effect::RestartDefaultFont},
    {1795, Effect::UserDictionary},   {1797, Effect::RestartSupplementary},
};


void mark_menus() {
  if (GeneralApplication* application = the_application()) application->setMenuNeedsSetup(true);
}

void store(const PreferenceRecord& record) {
  const char* name = record.setting.c_str();
  if (record.kind == PreferenceKind::List) {
    setrc_numbered_list(name, preference_text(record).c_str());
    split_export_lists(export_settings());
    return;
  }
  setrc(name, preference_text(record).c_str());
}

void apply_effect(Effect effect, std::vector<std::string>& restart) {
  const AppSettings& settings = app_settings();
  switch (effect) {
    case Effect::RestartDms: restart.emplace_back("Enable ODMA"); return;
    case Effect::MenusSetUp: mark_menus(); return;
    case Effect::RulesChecking: apply_to_documents_rules_checking(); return;
    case Effect::BackgroundImages:
      each_document_window([&](DocView& window) { window.enableBackgroundImage(settings.show_background_image); });
      apply_to_documents_refresh();
      return;
    case Effect::InlineImages:
      apply_to_documents_inline_images(settings.show_inline_images);
      apply_to_documents_reformat();
      apply_to_documents_refresh();
      mark_menus();
      return;
    case Effect::WrapWidth: apply_to_documents_wrap_width(); return;
    case Effect::TagFontFace:
      apply_tag_fonts();
      select_tag_font();
      apply_to_documents_reformat();
      return;
    case Effect::TagFontSize:
      select_tag_font();
      apply_to_documents_reformat();
      return;
    case Effect::TagColors:
      apply_to_documents_tag_colors();
      apply_to_documents_refresh();
      return;
    case Effect::RestartDefaultFont: restart.emplace_back("Default font name"); return;
    case Effect::UserDictionary:
      if (auto load = preference_hooks().loadUserDictionary) load();
      return;
    case Effect::RestartSupplementary: restart.emplace_back("Supplementary dictionaries"); return;
  }
}

void apply_record(const PreferenceRecord& record, std::vector<std::string>& restart) {
  if (record.helper) return;
  for (const EffectRow& row : kEffects)
    if (row.id == record.id) apply_effect(row.effect, restart);
}

void show_restart_alert(const std::vector<std::string>& restart) {
  std::string names;
  for (const std::string& name : restart) names += (names.empty() ? "" : ", ") + name;
  const char* display = app_display_name();
  std::string first = std::string("You must restart ") + (display ? display : "") + " before the";
  const char* lines[] = {first.c_str(), names.c_str(), "setting(s) will take effect.", nullptr};
  show_info_alert(lines);
}

}  // namespace

PreferenceHooks& preference_hooks() {
  static PreferenceHooks hooks;
  return hooks;
}

std::vector<std::string> apply_preferences() {
  std::vector<std::string> restart;
  for (PreferenceRecord* record = first_preference(); record; record = record->next) {
    if (!record->changed) continue;
    store(*record);
    apply_record(*record, restart);
    record->changed = false;
  }
  // Any change may touch what the windows show (comments, URLs, the
  // head), so each HTML window takes its view mode again before the
  // windows are laid out and drawn anew.
  each_document_window([](DocView& window) {
    if (auto* html = dynamic_cast<HtmlView*>(&window); html && html->hasRules()) html->applyViewMode();
  });
  if (auto* application = dynamic_cast<KwApplication*>(the_application()))
    application->refreshDocuments(true, true);
  if (!restart.empty()) show_restart_alert(restart);
  return restart;
}

void run_preferences_command() {
  PreferenceRecord* records = build_preference_records();
  if (!records) return;
  enable_toolbars(false);
  enable_modeless_dialogs(false);
  bool ok = run_options_sheet(main_window(), records);
  enable_toolbars(true);
  enable_modeless_dialogs(true);
  if (ok) apply_preferences();
}
