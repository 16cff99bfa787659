// The display-options styles of a script document window: creating styles,
// reading their ids, names and properties, and saving the options.
#include <cstdint>
#include <memory>
#include <string>

#include "app/macros/script_services.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/util.h"
#include "scripting/kw_doc_view.h"
#include "scripting/kw_document_methods.h"
#include "styles/display_options.h"
#include "styles/global_style_record.h"
#include "styles/property_list.h"
#include "styles/style_record.h"
#include "styles/style_value.h"

namespace kw_methods {

namespace {

// Lets a script work with a window's styles by name or by numeric id. A method reads its
// arguments, fetches the view's display options afresh, and resolves the name or id against them;
// kNoStyle, the highest 16-bit value, is the common mark for no such style. The options own the
// styles and the count of unsaved changes, which styles_changed reads and save_styles uses to
// decide whether to write. A window without options is not an error, but the answer differs: the
// creating methods return the number 65535, the others #f.
constexpr uint16_t kNoStyle = 0xFFFF;

Cell* truth(bool on) { return on ? Ptrue : Pfalse; }

// Null means the caller must return BAD; it covers a recorded failure as well as a string that
// came back null.
const char* name_argument(const char* primitive, Cell* args) {
  ArgCursor cursor(primitive, args);
  const char* value = cursor.getString();
  cursor.finish();
  return failure_pending() ? nullptr : value;
}

DisplayOptions* options_of(void* object) { return view_of(object).displayOptions(); }

// The live id of the name; kNoStyle for none.
uint16_t live_id(const DisplayOptions* options, const char* name) {
  if (!options) return kNoStyle;
  uint16_t id = options->styleId(name);
  // The id looked up is checked before it is believed, so callers get either a usable id or
  // kNoStyle.
  return options->isValidStyleId(id) ? id : kNoStyle;
}

// Adds two entries, keyword then value, so the finished list is flat and a script reads it in
// pairs.
void append_property(ScriptListBuilder& list, const StyleValue& value) {
  list.appendString(value.keywordCopy().c_str());
  list.appendString(value.valueCopy().c_str());
}

}  // namespace

Cell* create_style(void* object, Cell* args) {
  const char* name = name_argument(primitive(object, "create-style"), args);
  if (!name) return BAD;
  DisplayOptions* options = options_of(object);
  // Without options the script gets the number 65535, not #f. Passing that number to
  // valid_style_id answers #f, which is how a script can test the result.
  return make_fixnum(options ? options->addStyle(name, 0, nullptr) : kNoStyle);
}

Cell* create_style_like(void* object, Cell* args) {
  ArgCursor cursor(primitive(object, "create-style-like"), args);
  // The model comes first in the call and the new name second; swapping the two reads would look
  // up the wrong style.
  const char* model = cursor.getString();
  const char* name = cursor.getString();
  cursor.finish();
  if (failure_pending() || !model || !name) return BAD;
  DisplayOptions* options = options_of(object);
  StyleRecord* record = options ? options->styleByName(model) : nullptr;
  if (!record) return make_fixnum(kNoStyle);
  // The new style starts from a copy, so the model's own record is not the one handed over under
  // the new name.
  std::unique_ptr<StyleRecord> copy = options->cloneStyle(*record);
  // A record the options did not take stays with `copy` and goes with it.
  uint16_t id = copy ? options->addStyleRecord(name, copy, nullptr) : kNoStyle;
  return make_fixnum(id);
}

Cell* style_exists(void* object, Cell* args) {
  const char* name = name_argument(primitive(object, "style-exists?"), args);
  if (!name) return BAD;
  return truth(live_id(options_of(object), name) != kNoStyle);
}

Cell* name_to_style_id(void* object, Cell* args) {
  const char* name = name_argument(primitive(object, "name->style-id"), args);
  if (!name) return BAD;
  uint16_t id = live_id(options_of(object), name);
  // Unlike the creating methods, a miss here is #f and not 65535.
  return id == kNoStyle ? Pfalse : make_fixnum(id);
}

namespace {

// The id argument when it names a live style; kNoStyle otherwise (BAD in
// *error for a wrong argument).
uint16_t id_argument(void* object, const char* primitive, Cell* args, Cell*& error) {
  ArgCursor cursor(primitive, args);
  int32_t id = cursor.getInt();
  cursor.finish();
  error = failure_pending() ? BAD : nullptr;
  DisplayOptions* options = options_of(object);
  // The range is tested on the full 32-bit value, before narrowing. Otherwise 65541 would become 5
  // and could pass as a live style, and -1 would become 65535.
  if (error || !options || id < 0 || id >= kNoStyle) return kNoStyle;
  return options->isValidStyleId(static_cast<uint16_t>(id)) ? static_cast<uint16_t>(id) : kNoStyle;
}

}  // namespace

Cell* style_id_to_name(void* object, Cell* args) {
  Cell* error = nullptr;
  uint16_t id = id_argument(object, primitive(object, "style-id->name"), args, error);
  if (error) return error;
  // options_of() cannot be null in the second branch: id_argument gives kNoStyle when there are no
  // options.
  return id == kNoStyle ? Pfalse : make_cstring(options_of(object)->styleName(id));
}

Cell* valid_style_id(void* object, Cell* args) {
  Cell* error = nullptr;
  uint16_t id = id_argument(object, primitive(object, "valid-style-id?"), args, error);
  if (error) return error;
  return truth(id != kNoStyle);
}

Cell* set_ask_for_style_ids(void* object, Cell* args) {
  ArgCursor cursor(primitive(object, "set-ask-for-style-ids"), args);
  bool on = cursor.getBool();
  cursor.finish();
  if (failure_pending()) return BAD;
  kw_view_of(object).setAskForStyleIds(on);
  return Punspec;
}

Cell* get_ask_for_style_ids(void* object, Cell*) { return truth(kw_view_of(object).askForStyleIds()); }

Cell* get_styles(void* object, Cell* args) {
  const char* name = name_argument(primitive(object, "get-styles"), args);
  if (!name) return BAD;
  DisplayOptions* options = options_of(object);
  uint16_t id = live_id(options, name);
  // A live id implies options, since live_id gives kNoStyle without them, so the uses of `options`
  // below need no further check.
  StyleRecord* record = id == kNoStyle ? nullptr : options->styleById(id);
  if (!record) return Pfalse;
  PropertyList properties;
  record->toPropertyList(properties, StyleRecordLinks{&options->affixes(), &options->rulers(), &options->tabLists()});
  ScriptListBuilder list;
  list.start();
  for (const StyleValue& value : properties) append_property(list, value);
  // The list is taken out before finish() ends the builder's work; get_global_styles keeps the
  // same start, append, take, finish order.
  Cell* answer = list.take();
  list.finish();
  return answer;
}

Cell* get_global_styles(void* object, Cell*) {
  DisplayOptions* options = options_of(object);
  if (!options) return Pfalse;
  const GlobalStyleRecord& global = options->global();
  ScriptListBuilder list;
  list.start();
  append_property(list, global.leftMargin());
  append_property(list, global.rightMargin());
  list.appendString("widow-lines");
  // The line counts go in as text, so a count of 2 reaches the script as the string "2", in line
  // with the other values of the list.
  list.appendString(std::to_string(global.widowLines()).c_str());
  list.appendString("orphan-lines");
  list.appendString(std::to_string(global.orphanLines()).c_str());
  Cell* answer = list.take();
  list.finish();
  return answer;
}

Cell* styles_changed(void* object, Cell*) {
  DisplayOptions* options = options_of(object);
  return truth(options && options->modificationCount() > 0);
}

Cell* save_styles(void* object, Cell*) {
  DisplayOptions* options = options_of(object);
  // With nothing changed no file is written, and the answer is #f just as for a failed save. A
  // script can call styles_changed first to tell the two apart.
  if (!options || options->modificationCount() <= 0) return Pfalse;
  // The save subtracts what it saved from the count itself.  A failed save
  // is reported and answers #f: the script must not take it as saved.
  bool saved = false;
  catch_frame([&] { saved = options->saveBinaryFile() >= 0; },
              [] {
                // Reporting must come before the pending failure is cleared, as it needs the
                // failure object. Clearing it lets the method return normally; `saved` is still
                // false because the assignment was never reached.
                current_failure()->report(false);
                set_pending_failure(nullptr);
              });
  return truth(saved);
}

}  // namespace kw_methods
