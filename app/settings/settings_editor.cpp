/*
 * Fills the structured editor's share of the AppSettings object from rc keys. Tables pair each key
 * with a default and a member, and read_editor_settings passes them to read_settings in a fixed
 * order, with separate code for values a table row cannot express. The order matters: dictionary
 * names are looked up along folders read just before, and the identifier map is loaded from the
 * path that stands after the command line step.
 */
#include "app/settings/settings_editor.h"

#include <cstdio>
#include <cstdlib>

#include "app/settings/app_settings.h"
#include "app/settings/user_dictionary_folders.h"
#include "app/headless/export_settings_reader.h"
#include "libnvlocal/path_list.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "sgml/rules_registry.h"

namespace {

using S = AppSettings;

// Steps 2 to 5 of the layer, in order (a "same as" names a key above it).
const TextSetting kFolders[] = {
    {"styles_path", ".", &S::styles_path},
    {"ascii_styles_path", nullptr, &S::ascii_styles_path, &S::styles_path},
    {"rules_path", ".", &S::rules_path},
    {"import_path", ".", &S::import_path},
    {"export_path", nullptr, &S::export_path, &S::import_path},
    {"document_path", ".", &S::document_path},
    {"save_path", nullptr, &S::save_path, &S::document_path},
    {"templates_path", ".", &S::templates_path},
    {"system_dict_path", "${NVDIR}/lexicons", &S::system_dict_path},
    {"user_dict_path", nullptr, &S::user_dict_path, &S::system_dict_path},
    {"supp_dict_path", nullptr, &S::supp_dict_path, &S::system_dict_path},
    {"stop_list_path", nullptr, &S::stop_list_path, &S::system_dict_path},
    {"macro_path", ".", &S::macro_path},
    {"entity_path", ".", &S::entity_path},
    {"extid_map", "${NVDIR}/extid.map", &S::extid_map},
    {"default_template", nullptr, &S::default_template},
    {"user_dict", nullptr, &S::user_dict},
    {"supp_dict", nullptr, &S::supp_dict},
    {"stop_list", nullptr, &S::stop_list},
};

// A row with a fourth entry falls back to that member, so import_ext has to stand above
// export_ext. The product layer reads several of these keys again with its own defaults: with no
// key set, document_ext is .kw after this table and .htm after that layer.
const TextSetting kTexts[] = {
    {"document_ext", ".kw", &S::document_ext},
    {"template_ext", ".tmp", &S::template_ext},
    {"import_ext", ".sgm", &S::import_ext},
    {"export_ext", nullptr, &S::export_ext, &S::import_ext},
    {"rules_ext", ".rls", &S::rules_ext},
    {"backup_ext", ".bak", &S::backup_ext},
    {"dictionary_ext", ".dct", &S::dictionary_ext},
    {"stop_list_ext", ".lst", &S::stop_list_ext},
    {"styles_ext", ".stl", &S::styles_ext},
    {"ascii_styles_ext", ".asf", &S::ascii_styles_ext},
    {"macro_ext", ".mcr", &S::macro_ext},
    {"entity_ext", ".ent", &S::entity_ext},
    {"startup_script", nullptr, &S::startup_script},
    {"default_author_name", nullptr, &S::default_author_name},
    {"organization", nullptr, &S::organization},
    {"invisible_chars", "#++.~", &S::invisible_chars},
    {"tag_font_name", "Arial", &S::tag_font_name},
    {"entity_font_name", "Arial", &S::entity_font_name},
    {"tag_icon_color", "slate grey", &S::tag_icon_color},
    {"tag_icon_background_color", "white", &S::tag_icon_background_color},
    {"entity_icon_color", "slate grey", &S::entity_icon_color},
    {"entity_icon_background_color", "white", &S::entity_icon_background_color},
    {"spell_checking_language", "AMERICAN", &S::spell_checking_language},
    {"source_color_foreground", "000000", &S::source_color_foreground},
    {"source_color_background", "FFFFFF", &S::source_color_background},
    {"source_color_start_tag", "008000", &S::source_color_start_tag},
    {"source_color_end_tag", "FF0000", &S::source_color_end_tag},
    {"source_color_script", "800080", &S::source_color_script},
    {"source_color_quote", "0000FF", &S::source_color_quote},
    {"source_color_comment", "808080", &S::source_color_comment},
    {"source_color_decl", "000080", &S::source_color_decl},
    {"source_color_sub_decl", "000080", &S::source_color_sub_decl},
    {"source_color_proc_inst", "000080", &S::source_color_proc_inst},
    {"source_color_cdata", "000080", &S::source_color_cdata},
    {"animated_gif_viewer", nullptr, &S::animated_gif_viewer},
    {"animated_gif_editor", nullptr, &S::animated_gif_editor},
    {"accessibility_description_file", nullptr, &S::accessibility_description_file},
    {"help_file", "${NVDIR}/kw.hlp", &S::help_file},
    {"info_mgr", "infomgr", &S::info_mgr},
    {"info_mgr_topic", "exec", &S::info_mgr_topic},
    {"print_filter", "lpr", &S::print_filter},
    {"print_left_header", nullptr, &S::print_left_header},
    {"print_middle_header", nullptr, &S::print_middle_header},
    {"print_right_header", nullptr, &S::print_right_header},
    {"print_left_footer", nullptr, &S::print_left_footer},
    {"print_middle_footer", nullptr, &S::print_middle_footer},
    {"print_right_footer", nullptr, &S::print_right_footer},
    {"print_letter_bbox", ".25 .25 8.25 10.75", &S::print_letter_bbox},
    {"print_legal_bbox", ".25 .25 8.25 13.75", &S::print_legal_bbox},
    {"print_a4_bbox", ".25 .25 8.00 11.42", &S::print_a4_bbox},
    {"print_b5_bbox", ".25 .25 7.00 10.00", &S::print_b5_bbox},
    {"css_styles_editor", "cssedit", &S::css_styles_editor},
};

// The first number of a row is the default and lies within the two after it, as 8 does within 4 to
// 200.
const IntSetting kIntegers[] = {
    {"max_changes_between_saves", 65000, 0, 65535, &S::max_changes_between_saves},
    {"max_time_between_saves", 1000, 0, 1090, &S::max_time_between_saves},
    {"tag_font_size", 8, 4, 200, &S::tag_font_size},
    {"entity_font_size", 8, 4, 200, &S::entity_font_size},
    {"accessibility_prompting", 0, 0, 2, &S::accessibility_prompting},
};

// The product layer reads show_tags, format_tags, size_text_to_window and size_table_to_parent
// again with the default true, so changing their defaults only here has no lasting effect.
const BoolSetting kSwitches[] = {
    {"show_head_element", true, &S::show_head_element},
    {"prompt_for_attrs", false, &S::prompt_for_attrs},
    {"include_required_elements", true, &S::include_required_elements},
    {"rules_checking_always_off", false, &S::rules_checking_always_off},
    {"warn_before_saving", false, &S::warn_before_saving},
    {"make_backup_file", false, &S::make_backup_file},
    {"size_text_to_window", false, &S::size_text_to_window},
    {"size_table_to_parent", false, &S::size_table_to_parent},
    {"import_tables_as_graphical", true, &S::import_tables_as_graphical},
    {"import_cals_tables_as_graphical", false, &S::import_cals_tables_as_graphical},
    {"show_tags", false, &S::show_tags},
    {"format_tags", false, &S::format_tags},
    {"show_comments", true, &S::show_comments},
    {"show_ignored_marked_sections", true, &S::show_ignored_marked_sections},
    {"show_entities_as_text", false, &S::show_entities_as_text},
    {"one_line_context_view", false, &S::one_line_context_view},
    {"activate_acctools", false, &S::activate_acctools},
    {"on_screen_keyboard", false, &S::on_screen_keyboard},
    {"pin_acctools", false, &S::pin_acctools},
    {"import_convert_ISOlat1", false, &S::import_convert_ISOlat1},
    {"import_convert_ISOnum", false, &S::import_convert_ISOnum},
    {"import_convert_char_ref", false, &S::import_convert_char_ref},
    {"find_whole_words", false, &S::find_whole_words},
    {"find_case_sensitive", false, &S::find_case_sensitive},
    {"find_backward", false, &S::find_backward},
    {"find_wrap", true, &S::find_wrap},
    {"find_patterns", false, &S::find_patterns},
    {"own_menu_items_for_dms", false, &S::own_menu_items_for_dms},
    {"access_dms_files", false, &S::access_dms_files},
    {"local_only_autosave_of_dms_file", false, &S::local_only_autosave_of_dms_file},
    {"edit_url_uses_dms", false, &S::edit_url_uses_dms},
    {"use_open_market", false, &S::use_open_market},
    {"show_tooltips", true, &S::show_tooltips},
    {"max_first_doc", true, &S::max_first_doc},
};

// Clearing first keeps a second read from adding the files twice. Unset keys leave no gap: with
// only last_open1 and last_open3 set, the list holds two entries and the file of last_open3 is at
// index 1.
void read_recent_files(AppSettings& s) {
  s.recent_files.clear();
  for (int n = 1; n <= 4; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "last_open%d", n);
    if (char* value = getrc_strdup(key, nullptr)) {
      s.recent_files.emplace_back(value);
      std::free(value);
    }
  }
}

// Replaces dictionary names by the paths found for them, so it has to run after the folder
// settings are final. user_dict is looked up as one name and keeps its value when nothing is
// found; the other two are lists, treated item by item.
void find_dictionaries(AppSettings& s) {
  if (s.user_dict)
    if (const char* found = find_file_on_path(s.user_dict->c_str(), setting_text(s.user_dict_path), nullptr))
      s.user_dict = found;
  if (s.supp_dict) s.supp_dict = find_list_items_on_path(s.supp_dict->c_str(), setting_text(s.supp_dict_path));
  if (s.stop_list) s.stop_list = find_list_items_on_path(s.stop_list->c_str(), setting_text(s.stop_list_path));
}

// Keeps a missing list apart from one without words: the first leaves the member without a value,
// the second gives it an empty list.
void read_word_lists(AppSettings& s) {
  s.wysiwyg_nodes_to_hide.reset();
  char** words = getrc_word_list("wysiwyg_nodes_to_hide", nullptr);
  if (!words) return;
  s.wysiwyg_nodes_to_hide.emplace();
  // The array ends with a null pointer. Each word is a heap block of its own, freed once copied;
  // the array itself goes last, since the loop still reads from it.
  for (char** w = words; *w; ++w) {
    s.wysiwyg_nodes_to_hide->emplace_back(*w);
    std::free(*w);
  }
  std::free(words);
}

}  // namespace

// Separators and empty items are kept, so positions in the list do not shift. If only a.dct is
// found, as /lex/a.dct, the list a.dct;;b.dct becomes /lex/a.dct;;b.dct. A null list gives an
// empty string.
std::string find_list_items_on_path(const char* list, const char* path_list) {
  std::string joined;
  std::string text = list ? list : "";
  size_t start = 0;
  // There is no condition here: the exit is the break after the last item, so even an empty text
  // passes once, and a trailing ; yields a final empty item that keeps its separator.
  for (bool first = true;; first = false) {
    size_t end = text.find(';', start);
    std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!first) joined += ';';
    const char* found = item.empty() ? nullptr : find_file_on_path(item.c_str(), path_list, nullptr);
    joined += found ? std::string(found) : item;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return joined;
}

void read_editor_settings(const std::function<void()>& command_line_step) {
  AppSettings& s = app_settings();
  read_recent_files(s);
  read_settings(kFolders);
  // The table has already given an unset user_dict_path the value of system_dict_path, so the
  // member no longer shows whether the key was set, and the rc value is asked for again. This has
  // to happen before the dictionaries are looked up along that path.
  if (!getrc_string("user_dict_path", nullptr))
    s.user_dict_path = default_user_dict_path(setting_text(s.system_dict_path));
  find_dictionaries(s);
  read_settings(kTexts);
  read_settings(kIntegers);
  read_settings(kSwitches);
  read_word_lists(s);
  read_general_export_settings();
  // An empty function may be passed, and calling it would throw. Running here, the step can
  // override what this layer's tables set, and an extid_map it changes is the one loaded next.
  if (command_line_step) command_line_step();
  rules_registry().loadMapping(setting_text(s.extid_map));
  // Read after the command line step, so the rc value or the default true replaces anything that
  // step put in this member.
  s.draw_grid_on_borderless_tables = getrc_bool("draw_grid_on_borderless_tables", true);
}
