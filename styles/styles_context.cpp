/*
 * Keeps the pointer to the current styles context, handing back the old one on each change so that
 * scopes can nest, and applies the two commands' parsed lists straight to a set of display
 * options.
 */
#include "styles/styles_context.h"

#include "h/command_numbers.h"
#include "libpsi/arg_cursor.h"
#include "styles/display_options.h"
#include "styles/property_list.h"
#include "styles/style_change.h"
#include "styles/styleprims.h"

namespace {

StylesContext* current_context = nullptr;

}  // namespace

StylesContext::~StylesContext() = default;

StylesContext* current_styles_context() { return current_context; }

StylesContext* set_current_styles_context(StylesContext* context) {
  StylesContext* saved = current_context;
  current_context = context;
  return saved;
}

bool DirectStylesContext::issue(int command, ArgCursor& arguments) {
  switch (command) {
    case cmd::kGlobalProperties: {
      // Parsing and finish() come before the first change in both cases, so a script error raised
      // there leaves the options untouched.
      PropertyList list = parse_global_style_list(arguments);
      arguments.finish();
      for (StyleValue& value : list) options_.setGlobalProperty(value);
      return true;
    }
    case cmd::kSetProperties: {
      NamedPropertyList list = parse_style_list(arguments);
      arguments.finish();
      StyleChange change = prepare_style_change(options_, std::move(list));
      put_style_change_in_place(options_, change);
      return true;
    }
    default:
      return false;
  }
}
