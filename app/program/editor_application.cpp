/*
 * Adds the product's own behaviour to the base application: its names, settings, scripts, menus,
 * commands, spelling and offer template. initialize runs the general start-up first and then the
 * product's steps, with the ones that may fail grouped in two frames that hold a failure so that
 * start-up can go on. Offers and spelling are reached through hook structures whose entries may be
 * unset, so each is tested before use. offerEditing_ links three methods: the constructor sets it,
 * checkOfferTemplate clears it when the template is unusable, and makeOfferFromTemplate refuses to
 * work without it.
 */
#include "app/program/editor_application.h"


#include "app/shell/alerts.h"
#include "app/commands/dms_commands.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/commands/application_commands.h"
#include "app/links/drag_drop.h"
#include "app/links/dms_link.h"
#include "app/links/drop_markup.h"
#include "app/program/application_main.h"
#include "app/commands/application_menus.h"
#include "app/shell/command_line.h"
#include "app/headless/entity_mappers.h"
#include "app/files/open_command.h"
#include "app/files/pasted_text_parsing.h"
#include "app/program/program_installer.h"
#include "app/files/import_command.h"
#include "app/macros/script_services.h"
#include "app/settings/settings_product.h"
#include "app/shell/shell_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/null_context.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "styles/color_map.h"

namespace {

// Letter and flag together identify a binding, so a letter may appear once with each flag value: D
// with false is command 20 (change-font), D with true is 324 (remove). The numbers are command
// numbers and must stay in step with the names beside them.
constexpr DefaultKeyBinding kKeyBindings[] = {
    {'M', false, 277},  // mosaic-preview
    {'E', false, 355},  // set-center-align
    {'G', false, 225},  // insert-name-location
    {'I', false, 220},  // insert-italic
    {'B', false, 193},  // insert-bold
    {'U', false, 248},  // insert-underline
    {'K', false, 192},  // insert-anchor
    {'L', false, 365},  // set-left-align
    {'R', false, 370},  // set-right-align
    {'D', false, 20},   // change-font
    {'W', false, 34},   // close-file
    {'P', true, 413},   // split
    {'J', true, 253},   // join
    {'D', true, 324},   // remove
    {'L', true, 23},    // change
    {'I', true, 207},   // insert-element
    {'B', true, 30},    // character-properties
    {'E', true, 198},   // insert-char-ref
    {'K', true, 31},    // check-rules
    {' ', true, 224},   // insert-nbsp
    {'N', false, 300},  // open-template
    {'T', false, 438},  // accessibility-tools
};

// Step I13: the icon colours become texts the colour map knows.
void normalise_icon_colors() {
  // Without a colour map the settings stay exactly as they were read.
  ColorMap* map = color_map();
  if (!map) return;
  AppSettings& s = app_settings();
  struct Entry {
    SettingText AppSettings::*field;
    bool foreground;
  };
  const Entry entries[] = {{&AppSettings::tag_icon_color, true},
                           {&AppSettings::entity_icon_color, true},
                           {&AppSettings::tag_icon_background_color, false},
                           {&AppSettings::entity_icon_background_color, false}};
  // Each setting is copied into a text, normalized there and written back. The flag tells the
  // colour map whether the text is a foreground or a background colour, so a new entry needs the
  // right one.
  for (const Entry& entry : entries) {
    std::string text = setting_text(s.*entry.field);
    map->normalizeColorText(text, entry.foreground);
    s.*entry.field = text;
  }
}

}  // namespace

std::span<const DefaultKeyBinding> product_default_key_bindings() { return kKeyBindings; }

// The hooks live in a function-local static, made on the first call, so they can be filled in at
// any point of start-up. Everyone gets the same object by reference.
OfferHooks& offer_hooks() {
  static OfferHooks hooks;
  return hooks;
}

SpellingHooks& spelling_hooks() {
  static SpellingHooks hooks;
  return hooks;
}

EditorApplication::EditorApplication(int argc, char** argv, const char* version, const char* release)
    : KwApplication(argc, argv, version, release) {
  install_product_entity_mapper();
  setScriptVersion("nvqv4");
  setNames("Quorvel PRO", "qvapp4", "qvapp4.ini");
  set_title_prefix("Quorvel PRO");
  // Starts out true; checkOfferTemplate can only take it away.
  offerEditing_ = true;
  // Comes after setNames, since it passes on the display name.
  register_product_dialogs(displayName().c_str());
}

// Shut-down step D1.
EditorApplication::~EditorApplication() {
  // This body runs before the base class destructors, so the product's parts are taken down while
  // the base application is still whole.
  remove_dms_commands();
  odma_terminate();
  free_infuse_library();
  // Shut-down step D4: the engine closes and the dictionary settings are
  // recorded before the base application saves the configuration.
  if (spelling_hooks().shutDown) catch_frame([] { spelling_hooks().shutDown(); },
                [] {
                  // Reporting and clearing the failure here keeps it inside the destructor, so the
                  // base class's shut-down still follows.
                  current_failure()->report(false);
                  set_pending_failure(nullptr);
                });
}

void EditorApplication::initialize(int argc, char** argv) {
  set_gc_ratios(10, 10, 10);
  // Naming GeneralApplication calls its version directly, so an override in a class between the
  // two would not run.
  GeneralApplication::initialize(argc, argv);
  setStatusField(0);
  // Frame A: a failure is held for the next frame entered; start-up goes
  // on.
  catch_frame(
      [&] {
        // These steps run in order and a failure skips those after it: if createResources fails,
        // neither the link is started nor the offer template checked.
        setDocumentLink(active_document_slot());
        createResources();
        start_dms_link();
        checkOfferTemplate();
      },
      [] { hold_failure(); });
  // Step I10: the product's script modules ("Styles" among them; the
  // base modules of step I7 with them).
  register_product_script_modules();
  const ProgramValues& values = program_values();
  std::string version = values.version;
  version.append(".").append(values.builder_version);
  add_feature(displayName().c_str(), version.c_str());
  add_feature("system-gui", values.system_gui_name);
  // Comes after the script modules and features are registered, so the library's code can use them
  // while it loads.
  loadApplicationLibrary();
  // Frame B, held like frame A: the spelling set-up of the proofing layer.
  catch_frame(
      [] {
        if (spelling_hooks().setUp) spelling_hooks().setUp();
      },
      [] { hold_failure(); });
  normalise_icon_colors();
}

void EditorApplication::registerScriptModules() { register_base_script_modules(); }

void EditorApplication::createMainWindow(int argc, char** argv) { KwApplication::createMainWindow(argc, argv); }

void EditorApplication::readSettings(int argc, char** argv) {
  // The base settings are read first and the product's after them; createMainWindow and
  // setupMenuItems likewise call the base class first.
  KwApplication::readSettings(argc, argv);
  read_product_settings();
}

bool EditorApplication::loadApplicationLibrary() { return load_library_file("qvapp4.scm", "application-library"); }

EditCommand* EditorApplication::commandForRequest(CommandRequest& request) {
  return product_command_step(*this, request);
}

// The window is made by dispatching the `new` command, not directly. The answer is whichever
// document is active afterwards, so it can be an older one, or null, when the command made none.
DocumentObject* EditorApplication::newDocumentWindow() {
  if (NullContext* dispatcher = application_dispatcher_context()) {
    CommandRequest request(cmd::kNew);
    dispatch_command(dispatcher, request);
  }
  return active_document();
}

bool EditorApplication::reparseDocumentInto(Document* target, Document* source) {
  // The null tests come first because both documents are passed on as references; a missing one
  // answers false.
  return target && source && reparse_document_into(*target, *source, true);
}

std::optional<std::string> EditorApplication::droppedLinkText(const char* text) {
  // A null text is treated as an empty one.
  return dropped_text_markup(text ? text : "");
}

bool EditorApplication::parseTextInto(Document* document, const char* text, int32_t length, bool keepWhiteSpace,
                                      bool quiet) {
  return document && parse_text_into(*document, text, length, keepWhiteSpace, true, quiet);
}

void EditorApplication::setupMenuItems(win::HMENU menu) {
  KwApplication::setupMenuItems(menu);
  product_menu_items(*this, menu);
}

void EditorApplication::createBuiltInToolbars(int) {
  if (shell_hooks().createBuiltInToolbars) shell_hooks().createBuiltInToolbars();
}

// Decides at start-up whether offers can be edited. No path turns editing off silently; a template
// that fails its test turns it off with an alert; code 0 leaves it on.
void EditorApplication::checkOfferTemplate() {
  const SettingText& path = app_settings().open_market_template_offer;
  if (!path || path->empty()) {
    offerEditing_ = false;
    return;
  }
  std::string detail;
  // With no test hook the code is -1, which falls into the default case below and is reported as
  // an unknown error.
  int code = offer_hooks().testTemplate ? offer_hooks().testTemplate(path->c_str(), detail) : -1;
  if (code == 0) return;
  offerEditing_ = false;
  std::string first = displayName();
  first.append(" will be unable to edit pre-Digital Offers.");
  std::string second;
  switch (code) {
    case 12: second.append("System problem with reading offer file \"").append(*path).append("\":"); break;
    case 13: second.append("Unable to parse offer file \"").append(*path).append("\":"); break;
    default: second.append("Unknown error with offer file ").append(*path).append("."); break;
  }
  // Only codes 12 and 13 end their message with a colon and are followed by the detail text.
  bool with_detail = code == 12 || code == 13;
  // A null ends the list, so for other codes the null in third place leaves just two lines. The
  // pointers refer to the local strings, which must outlive the alert.
  const char* lines[] = {first.c_str(), second.c_str(), with_detail ? detail.c_str() : nullptr, nullptr};
  alert_error(lines);
}

bool EditorApplication::makeOfferFromTemplate(void* offer) {
  const SettingText& path = app_settings().open_market_template_offer;
  // The path and the hook are tested again as well as the flag, because the flag is still true if
  // the template check was never reached.
  if (!offerEditing_ || !path || path->empty() || !offer_hooks().makeOffer) return false;
  return offer_hooks().makeOffer(path->c_str(), offer);
}
