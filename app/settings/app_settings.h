// The user settings the shell reads at start-up, in one program-wide
// record grouped by the layer that reads each key first.
//
// The layers read in order (general, structured editor, product); a key
// that a later layer reads again takes the later layer's default, so an
// unset key ends with the product default.  A text of "none" is an empty
// optional.  Integers are kept inside their ranges by the reader.  The
// export keys belong to the text writer's own settings
// (document/writer/doc_writer_settings.h), which the structured-editor and
// product layers read in their turn.
#pragma once

#include <optional>
#include <string>
#include <vector>

using SettingText = std::optional<std::string>;

struct AppSettings {
  // ---- general layer ----
  SettingText font_src, printer_afm_path, printer_font_map, printer_prologue, scmlib_dir, rgb_txt, macro_file;
  int undo_limit = 10;
  bool use_local_color_defs = true;
  SettingText highlight_mode;
  int colormap_segment_size = 16;
  SettingText default_font_name;
  int default_font_size = 12;
  SettingText mswindows_dde_app_name;
  bool active_thumb_scrolling = true;
  int context_area_width = 120;

  // ---- structured-editor layer ----
  // The recent-file slots filled from last_open1 to last_open4, in order.
  std::vector<std::string> recent_files;
  SettingText styles_path, ascii_styles_path, rules_path, import_path, export_path, document_path, save_path,
      templates_path, system_dict_path, user_dict_path, supp_dict_path, stop_list_path, macro_path, entity_path,
      extid_map;
  SettingText default_template, user_dict, supp_dict, stop_list;
  SettingText document_ext, template_ext, import_ext, export_ext, rules_ext, backup_ext, dictionary_ext,
      stop_list_ext, styles_ext, ascii_styles_ext, macro_ext, entity_ext;
  SettingText startup_script, default_author_name, organization;
  bool show_head_element = true, prompt_for_attrs = false, include_required_elements = true,
       rules_checking_always_off = false, warn_before_saving = false;
  int max_changes_between_saves = 65000, max_time_between_saves = 1000;
  bool make_backup_file = false;
  SettingText invisible_chars;
  SettingText tag_font_name;
  int tag_font_size = 8;
  SettingText entity_font_name;
  int entity_font_size = 8;
  SettingText tag_icon_color, tag_icon_background_color, entity_icon_color, entity_icon_background_color,
      spell_checking_language;
  bool size_text_to_window = false, size_table_to_parent = false, import_tables_as_graphical = true,
       import_cals_tables_as_graphical = false;
  SettingText source_color_foreground, source_color_background, source_color_start_tag, source_color_end_tag,
      source_color_script, source_color_quote, source_color_comment, source_color_decl, source_color_sub_decl,
      source_color_proc_inst, source_color_cdata;
  SettingText animated_gif_viewer, animated_gif_editor;
  bool show_tags = false;
  // Absent when the setting is unset.
  std::optional<std::vector<std::string>> wysiwyg_nodes_to_hide;
  bool format_tags = false, show_comments = true, show_ignored_marked_sections = true,
       show_entities_as_text = false, one_line_context_view = false;
  bool activate_acctools = false, on_screen_keyboard = false, pin_acctools = false;
  int accessibility_prompting = 0;
  SettingText accessibility_description_file;
  SettingText help_file, info_mgr, info_mgr_topic;
  bool import_convert_ISOlat1 = false, import_convert_ISOnum = false, import_convert_char_ref = false;
  bool find_whole_words = false, find_case_sensitive = false, find_backward = false, find_wrap = true,
       find_patterns = false;
  SettingText print_filter, print_left_header, print_middle_header, print_right_header, print_left_footer,
      print_middle_footer, print_right_footer, print_letter_bbox, print_legal_bbox, print_a4_bbox, print_b5_bbox;
  bool own_menu_items_for_dms = false, access_dms_files = false, local_only_autosave_of_dms_file = false,
       edit_url_uses_dms = false, use_open_market = false, show_tooltips = true, max_first_doc = true;
  SettingText css_styles_editor;
  bool draw_grid_on_borderless_tables = true;

  // ---- product layer ----
  SettingText map_editor, map_editor_app_name, qv_map_app_name, map_editor_topic, map_editor_ping,
      map_editor_terminate, qv_map_editor_terminate;
  SettingText fx_chooser_viewer, default_image_viewer, default_image_editor, default_animated_image_editor,
      thumbnail_browser;
  SettingText ISMAP_path, ISMAP_ext, ISMAP_type, image_ext, image_path, url_file_ext, url_file_path, hotlist_path,
      applet_ext, applet_path, database_import_wizard_class_id;
  bool urls_default_to_relative = true;
  SettingText rules_file;
  bool show_inline_images = false, show_urls = true;
  SettingText publish_change_from, publish_change_to, unavailable_image, unsupported_image, source_dfa_file,
      source_llr_file;
  bool show_background_image = true;
  SettingText keyview_path, keypak_path, gif_path, html_browser_path, image_viewer_path, html_browser,
      image_viewer, img_ext, net_img_ext, drop_images_as, extensions, open_market_template_offer, infuse_dll,
      infuse_proc;
};

AppSettings& app_settings();
// Back to the record's initial state (tests).
void reset_app_settings();

// A text setting's value, empty for none.
inline const char* setting_text(const SettingText& text) { return text ? text->c_str() : ""; }

// Reading tables: each record names a key, its default and the field.  A
// text default may instead be another text field already read ("= key").
struct TextSetting {
  const char* key;
  const char* default_value;  // null: none
  SettingText AppSettings::*field;
  SettingText AppSettings::*same_as = nullptr;
};
struct IntSetting {
  const char* key;
  int default_value, minimum, maximum;
  int AppSettings::*field;
};
struct BoolSetting {
  const char* key;
  bool default_value;
  bool AppSettings::*field;
};

// Reads every record of a table into app_settings().
void read_text_settings(const TextSetting* table, int count);
void read_int_settings(const IntSetting* table, int count);
void read_bool_settings(const BoolSetting* table, int count);

// "true" or "false", as the shell writes its switches back.
const char* setting_bool_text(bool on);

// Appends a copy of the element name to `wysiwyg_nodes_to_hide` and
// stores the whole list as one ";"-joined value (at most 1023 characters;
// names that do not fit are left out).  False when it could not be stored.
bool add_wysiwyg_node_to_hide(const char* name);

template <int N>
void read_settings(const TextSetting (&table)[N]) {
  read_text_settings(table, N);
}
template <int N>
void read_settings(const IntSetting (&table)[N]) {
  read_int_settings(table, N);
}
template <int N>
void read_settings(const BoolSetting (&table)[N]) {
  read_bool_settings(table, N);
}
