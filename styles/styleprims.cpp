/*
 * Adds script primitives that set, test and create styles and that convert length texts, and reads
 * the script lists that describe styles. Installing the module interns the table words; after
 * that, words in a list are recognised by comparing symbol pointers, so the installation has to
 * come first. Both list parsers enter an item, look up its keyword, read the value, leave the item
 * and store the value, replacing an earlier one of the same property. A pending failure stops the
 * reading, and what was gathered so far is still returned.
 */
#include "styles/styleprims.h"

#include <iterator>
#include <optional>
#include <string>

#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/init.h"
#include "libpsi/util.h"
#include "styles/display_options.h"
#include "styles/lengths.h"
#include "styles/style_fonts.h"
#include "styles/styles_context.h"

namespace {

constexpr const char* kModule = "Styles";

// Keyword tables: {keyword, its symbol (interned when the module is
// installed), property id}, each ended by an empty entry.
struct KeywordEntry {
  const char* keyword;
  // Null until interned; look-ups compare this pointer, not the spelling.
  Cell* symbol;
  int id;
};

// Kept apart from style_keywords so that each parser knows only its own ids: left-margin in a
// style list is an unknown keyword and is skipped.
KeywordEntry global_keywords[] = {
    {"left-margin", nullptr, 1},
    {"right-margin", nullptr, 2},
    {"widow-lines", nullptr, 3},
    {"orphan-lines", nullptr, 4},
    {nullptr, nullptr, 0},
};

KeywordEntry style_keywords[] = {
    {"top-space", nullptr, 5},
    {"bottom-space", nullptr, 6},
    {"page-break", nullptr, 7},
    {"keep", nullptr, 8},
    {"tabbed", nullptr, 9},
    {"spaced", nullptr, 10},
    {"revision-bars", nullptr, 11},
    {"line-height", nullptr, 12},
    {"justification", nullptr, 13},
    {"fill-mode", nullptr, 14},
    {"format-type", nullptr, 15},
    {"font-family", nullptr, 16},
    {"font-size", nullptr, 17},
    {"font-style", nullptr, 18},
    {"left-indent", nullptr, 19},
    {"right-indent", nullptr, 20},
    {"first-indent", nullptr, 21},
    {"last-indent", nullptr, 22},
    {"tabs", nullptr, 23},
    {"prefix", nullptr, 24},
    {"suffix", nullptr, 25},
    {"numbering-type", nullptr, 26},
    {"numbering-separator", nullptr, 27},
    {"numbering-ancestor", nullptr, 28},
    {"foreground-color", nullptr, 29},
    {"background-color", nullptr, 30},
    {"element-context", nullptr, 31},
    {"ancestor-context", nullptr, 32},
    {"attribute-context", nullptr, 33},
    {"position-context", nullptr, 34},
    {"break-before", nullptr, 35},
    {"break-after", nullptr, 36},
    {nullptr, nullptr, 0},
};

// Value words: {word, its symbol, code}.  Units give their StyleKind,
// font styles their bit, enumerations their value.
struct WordEntry {
  const char* word;
  Cell* symbol;
  int code;
};

// The codes are cast straight to StyleKind, so they must agree with its values.
WordEntry unit_words[] = {
    {"pixels", nullptr, 0}, {"points", nullptr, 1}, {"picas", nullptr, 2},  {"mm", nullptr, 3},
    {"cm", nullptr, 4},     {"inches", nullptr, 5}, {"mu", nullptr, 6},     {"percent", nullptr, 7},
    {nullptr, nullptr, 0},
};

// The codes are bits that fontStyle combines. "plain" has no row, since it clears bits instead of
// adding one.
WordEntry font_style_words[] = {
    {"bold", nullptr, 0x0001},        {"italic", nullptr, 0x0002},    {"underline", nullptr, 0x0004},
    {"superscript", nullptr, 0x0008}, {"subscript", nullptr, 0x0010}, {"toggle", nullptr, 0x0040},
    {"adopt-current", nullptr, 0x0080}, {"smallcaps", nullptr, 0x0100}, {"outline", nullptr, 0x0200},
    {"shadow", nullptr, 0x0400},      {"condense", nullptr, 0x0800},  {"extend", nullptr, 0x1000},
    {"overbar", nullptr, 0x2000},     {"strikethrough", nullptr, 0x4000}, {nullptr, nullptr, 0},
};

WordEntry line_height_words[] = {
    {"single", nullptr, 0}, {"double", nullptr, 1}, {"triple", nullptr, 2}, {nullptr, nullptr, 0},
};
WordEntry justification_words[] = {
    {"left", nullptr, 0}, {"right", nullptr, 1}, {"center", nullptr, 2}, {"both", nullptr, 3},
    {nullptr, nullptr, 0},
};
// No row for adopt-current here or in the justification words: enumeration settles that word
// first, because its code depends on the property.
WordEntry fill_mode_words[] = {
    {"fill", nullptr, 2}, {"no-fill", nullptr, 1}, {nullptr, nullptr, 0},
};
WordEntry format_type_words[] = {
    {"inline", nullptr, 0}, {"block", nullptr, 1}, {nullptr, nullptr, 0},
};

// The single symbols: "adopt-current", "plain", "+" and "-".
WordEntry single_words[] = {
    {"adopt-current", nullptr, 0}, {"plain", nullptr, 0}, {"+", nullptr, 0},
    {"-", nullptr, 0},             {nullptr, nullptr, 0},
};
// These refer to the rows by position, so the order of single_words matters. They are references
// because the symbols are still null when they are bound.
Cell*& s_adopt_current = single_words[0].symbol;
Cell*& s_plain = single_words[1].symbol;
Cell*& s_plus = single_words[2].symbol;
Cell*& s_minus = single_words[3].symbol;

void intern_keywords(KeywordEntry* table) {
  for (KeywordEntry* e = table; e->keyword; ++e) e->symbol = intern(e->keyword);
}
void intern_words(WordEntry* table) {
  for (WordEntry* e = table; e->word; ++e) e->symbol = intern(e->word);
}

// Symbols are interned once, when the module is installed, so that reading
// arguments allocates no cells (interned symbols are never freed).
void init_styles_module() {
  intern_keywords(global_keywords);
  intern_keywords(style_keywords);
  for (WordEntry* table : {unit_words, font_style_words, line_height_words, justification_words,
                           fill_mode_words, format_type_words, single_words})
    intern_words(table);
}

int keyword_id(const KeywordEntry* table, Cell* symbol) {
  for (const KeywordEntry* e = table; e->keyword; ++e)
    if (e->symbol == symbol) return e->id;
  return 0;
}

// The row is returned and not the code, because 0 is a real code (pixels, single, left) and
// callers also want the word for their errors.
const WordEntry* find_word(const WordEntry* table, Cell* symbol) {
  for (const WordEntry* e = table; e->word; ++e)
    if (e->symbol == symbol) return e;
  return nullptr;
}

// The first %s takes a, later ones take b. Text put in is not scanned again, so a "%s" inside a
// style name comes out as it is.
std::string filled(const char* format, const std::string& a, const std::string& b) {
  std::string text;
  int slot = 0;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      text += slot++ == 0 ? a : b;
      ++p;
      continue;
    }
    text += *p;
  }
  return text;
}

// Reads the value of one item of a style list.  The cursor stands after
// the keyword, inside the item.  An answer without a value drops it; value
// errors raise the module's script error.
class ItemReader {
 public:
  ItemReader(ArgCursor& arguments, const std::string& style, int id, const PropertyList& list)
      : args_(arguments), style_(style), id_(id), list_(list) {}

  std::optional<StyleValue> read();

 private:
  static constexpr unsigned kPlus = 1, kMinus = 2, kAdopt = 4, kPercent = 8;

  StyleProperty property() const { return static_cast<StyleProperty>(id_); }
  std::string keyword() const { return styles_keyword_of(id_); }
  void error(const std::string& text, const char* detail) {
    // Control is taken to come back from here, so the callers go on to return without a value.
    raise_script_error(text.c_str(), kModule, detail, nullptr);
  }
  void settingError(const char* detail) {
    error(filled("\nError occurred when setting style %s for element %s.", keyword(), style_), detail);
  }
  // False (after the error) when the value is missing.
  bool present() {
    if (!args_.atEnd()) return true;
    settingError("Missing style value.");
    return false;
  }
  // False (after the error) when anything follows the value just read.
  bool nothingFollows(const char* word) {
    if (args_.atEnd()) return true;
    std::string detail = filled("Unexpected argument following style value%s.", word, "");
    settingError(detail.c_str());
    return false;
  }
  // Reads the word a value may hold in place of its own form: true only for
  // the adopt-current word with nothing after it.
  bool adoptCurrentWord() {
    Cell* word = args_.getSymbol();
    // Anything left over is reported before the word is compared; another word standing alone
    // gives false without an error.
    return nothingFollows(symbol_name(word)) && word == s_adopt_current;
  }
  // Reads a string that must be the last argument.
  std::optional<std::string> lastString() {
    const char* given = args_.getString();
    std::string copy = given ? given : "";
    if (!nothingFollows("")) return std::nullopt;
    return copy;
  }
  std::optional<StyleValue> length(unsigned allowed);
  std::optional<StyleValue> boolean();
  std::optional<StyleValue> enumeration();
  std::optional<StyleValue> fontFamily();
  std::optional<StyleValue> fontStyle();
  std::optional<StyleValue> text();
  std::optional<StyleValue> colour();
  std::optional<StyleValue> position();

  ArgCursor& args_;
  // The name and the list belong to the caller and must outlive the reader, which parse_style_list
  // makes anew for each known keyword.
  const std::string& style_;
  int id_;
  // The values read so far, which fontStyle needs to add to earlier words.
  const PropertyList& list_;
};

// Picks the reader by property and, for lengths, the forms allowed: top-space takes a percentage
// but no sign, font-size a sign but no percentage.
std::optional<StyleValue> ItemReader::read() {
  switch (property()) {
    case StyleProperty::TopSpace:
    case StyleProperty::BottomSpace:
      return length(kPercent);
    case StyleProperty::PageBreak:
    case StyleProperty::Keep:
    case StyleProperty::Tabbed:
    case StyleProperty::Spaced:
    case StyleProperty::RevisionBars:
    case StyleProperty::BreakBefore:
    case StyleProperty::BreakAfter:
      return boolean();
    case StyleProperty::LineHeight:
      return length(kPlus | kAdopt | kPercent);
    case StyleProperty::Justification:
    case StyleProperty::FillMode:
    case StyleProperty::FormatType:
      return enumeration();
    case StyleProperty::FontFamily:
      return fontFamily();
    case StyleProperty::FontSize:
    case StyleProperty::LeftIndent:
    case StyleProperty::RightIndent:
    case StyleProperty::FirstIndent:
    case StyleProperty::LastIndent:
      return length(kPlus | kMinus | kAdopt);
    case StyleProperty::FontStyle:
      return fontStyle();
    case StyleProperty::Tabs:
    case StyleProperty::Prefix:
    case StyleProperty::Suffix:
    case StyleProperty::ElementContext:
    case StyleProperty::AncestorContext:
    case StyleProperty::AttributeContext:
      return text();
    case StyleProperty::NumberingType:
    case StyleProperty::NumberingSeparator:
    case StyleProperty::NumberingAncestor:
      return std::nullopt;  // read and ignored
    case StyleProperty::ForegroundColor:
    case StyleProperty::BackgroundColor:
      return colour();
    case StyleProperty::PositionContext:
      return position();
    case StyleProperty::None:
    case StyleProperty::LeftMargin:
    case StyleProperty::RightMargin:
    case StyleProperty::WidowLines:
    case StyleProperty::OrphanLines:
      // These ids have no row in style_keywords, so a style list does not lead here.
      break;
  }
  return std::nullopt;
}

// Reads either a word that stands alone or an optional sign, a number and an optional unit. For
// (font-size - 12 points) the sign becomes -1, the number 12 and the kind Points, and -12 is
// stored with the relative minus flag. A word or sign the property does not know drops the item
// without an error; a missing number raises one.
std::optional<StyleValue> ItemReader::length(unsigned allowed) {
  if (!present()) return std::nullopt;
  StyleValue value = StyleValue::withProperty(property());
  int sign = 0;
  if (args_.peekIsSymbol()) {
    Cell* word = args_.getSymbol();
    if (word == s_adopt_current) {
      if (!(allowed & kAdopt)) {
        error(filled("\nadopt-current not allowed for %s.\n(Setting style for %s.)", keyword(), style_),
              "Bad style value");
        return std::nullopt;
      }
      if (!nothingFollows(symbol_name(word))) return std::nullopt;
      value.setAdoptCurrent();
      return value;
    }
    if (property() == StyleProperty::LineHeight) {
      if (const WordEntry* e = find_word(line_height_words, word)) {
        if (!nothingFollows(e->word)) return std::nullopt;
        value.setEnum(e->code);
        return value;
      }
    }
    if (word == s_plus && (allowed & kPlus))
      sign = 1;
    else if (word == s_minus && (allowed & kMinus))
      sign = -1;
    else
      return std::nullopt;
    // A signed value cannot be a percentage: (line-height 50 percent) is kept, while (line-height
    // + 50 percent) is dropped by the test further down.
    allowed &= ~kPercent;
  }
  // Also catches a sign with no number after it, as in (font-size +).
  if (!(args_.peekIsFixnum() || args_.peekIsFlonum())) {
    settingError("Missing style value.");
    return std::nullopt;
  }
  double number = args_.getReal();
  StyleKind kind = StyleKind::Pixels;
  if (!args_.atEnd()) {
    Cell* unit = args_.getSymbol();
    // An unknown unit drops the item without an error, whereas a further argument after a known
    // unit raises one.
    const WordEntry* e = unit ? find_word(unit_words, unit) : nullptr;
    if (!e) return std::nullopt;
    if (!nothingFollows(e->word)) return std::nullopt;
    kind = static_cast<StyleKind>(e->code);
  }
  if (kind == StyleKind::Percent && !(allowed & kPercent)) return std::nullopt;
  value.set(sign < 0 ? -number : number, kind);
  // The flags follow the separate sign word alone. A number that is itself negative, with no such
  // word before it, stays absolute.
  value.setRelativePlus(sign > 0);
  value.setRelativeMinus(sign < 0);
  return value;
}

std::optional<StyleValue> ItemReader::boolean() {
  if (!present()) return std::nullopt;
  bool on = args_.getBool();
  if (!nothingFollows("")) return std::nullopt;
  StyleValue value = StyleValue::withProperty(property());
  value.setBoolean(on);
  return value;
}

std::optional<StyleValue> ItemReader::enumeration() {
  if (!present()) return std::nullopt;
  Cell* word = args_.getSymbol();
  if (!word || !nothingFollows(symbol_name(word))) return std::nullopt;
  std::optional<int32_t> code;
  // The word tables have no row for this word, so it is settled before them. Justification gets 4,
  // the place of "adopt-current" in its keyword list.
  if (word == s_adopt_current) {
    // The fill-mode field's own adopt-current value is 0, so that a style
    // that adopts its fill mode reads back unchanged.
    code = property() == StyleProperty::FillMode ? fill_mode_code::kAdoptCurrent : 4;
  } else {
    const WordEntry* table = property() == StyleProperty::Justification ? justification_words
                             : property() == StyleProperty::FillMode    ? fill_mode_words
                                                                        : format_type_words;
    if (const WordEntry* e = find_word(table, word)) code = e->code;
  }
  if (!code) return std::nullopt;
  return StyleValue::withEnum(*code, property());
}

std::optional<StyleValue> ItemReader::fontFamily() {
  if (!present()) return std::nullopt;
  StyleValue value = StyleValue::withProperty(property());
  if (args_.peekIsSymbol()) {
    if (!adoptCurrentWord()) return std::nullopt;
    value.setAdoptCurrent();
    return value;
  }
  std::optional<std::string> face = lastString();
  if (!face) return std::nullopt;
  uint16_t index = style_fonts().faceIndex(face->c_str());
  if (index == StyleFonts::kNoFace) return std::nullopt;
  value.setFaceIndex(static_cast<int16_t>(index));
  return value;
}

std::optional<StyleValue> ItemReader::fontStyle() {
  if (!present()) return std::nullopt;
  Cell* word = args_.getSymbol();
  if (!word || !nothingFollows(symbol_name(word))) return std::nullopt;
  // Words add up over several items: after (font-style bold) the list holds 0x0001, and
  // (font-style italic) then makes 0x0003, which replaces the earlier value. A later (font-style
  // plain) clears them all. This also reads back the styles file form, where the writer gives each
  // word a property of its own.
  const StyleValue* earlier = list_.find(StyleProperty::FontStyle);
  uint16_t bits = earlier && earlier->kind() == StyleKind::FontStyle ? earlier->fontStyle() : 0;
  if (word == s_plain) {
    bits = 0;
  } else if (const WordEntry* e = find_word(font_style_words, word)) {
    bits = static_cast<uint16_t>(bits | e->code);
  } else {
    return std::nullopt;  // an unknown word changes nothing
  }
  StyleValue value = StyleValue::withProperty(property());
  value.setFontStyle(bits);
  return value;
}

std::optional<StyleValue> ItemReader::text() {
  if (!present()) return std::nullopt;
  std::optional<std::string> given = lastString();
  if (!given) return std::nullopt;
  return StyleValue::withString(given->c_str(), property());
}

std::optional<StyleValue> ItemReader::colour() {
  if (!present()) return std::nullopt;
  StyleValue value = StyleValue::withProperty(property());
  if (args_.peekIsSymbol()) {
    if (!adoptCurrentWord()) return std::nullopt;
    value.setAdoptCurrent();
    return value;
  }
  std::optional<std::string> given = lastString();
  if (!given) return std::nullopt;
  value.setString(given->c_str());
  return value;
}

std::optional<StyleValue> ItemReader::position() {
  if (!present()) return std::nullopt;
  int32_t number = args_.getInt();
  if (!nothingFollows("")) return std::nullopt;
  // Pixels has no unit text, so the count prints bare: 3 is written as (position-context 3).
  return StyleValue::withMeasure(number, StyleKind::Pixels, property());
}

// Puts the value in the list: a property already there takes the new value.
template <class Put>
void put_value(PropertyList& list, StyleValue value, Put put) {
  // This search keeps one value per property: a replacement stays at the old one's place, and put
  // is used only for a property new to the list.
  for (StyleValue& held : list) {
    if (held.property() != value.property()) continue;
    held = std::move(value);
    return;
  }
  put(list, std::move(value));
}

// A margin or line count of the global list; the cursor stands after the
// keyword.
std::optional<StyleValue> global_value(ArgCursor& args, int id) {
  StyleProperty property = static_cast<StyleProperty>(id);
  double number = args.getReal();
  // A failed read leaves no usable number, so the item is given up before anything is stored.
  if (failure_pending()) return std::nullopt;
  // Line counts return before the unit is read, with the fixed kind MachineUnits.
  if (property == StyleProperty::WidowLines || property == StyleProperty::OrphanLines)
    return StyleValue::withMeasure(number, StyleKind::MachineUnits, property);
  StyleKind kind = StyleKind::Pixels;
  if (!args.atEnd()) {
    Cell* unit = args.getSymbol();
    const WordEntry* e = unit ? find_word(unit_words, unit) : nullptr;
    // Margins are lengths: percent names none.
    if (!e || e->code == static_cast<int>(StyleKind::Percent)) return std::nullopt;
    kind = static_cast<StyleKind>(e->code);
  }
  return StyleValue::withMeasure(number, kind, property);
}

// ---- primitives ----

Cell* styleprims_dispatcher(Cell* args) { return apply_queued_procedure(args); }

Cell* issue_command(int command, const char* name, Cell* args) {
  StylesContext* context = current_styles_context();
  // Without a current context the script gets false and its arguments are not read.
  if (!context) return Pfalse;
  ArgCursor cursor(name, args);
  return context->issue(command, cursor) ? Ptrue : Pfalse;
}

Cell* set_global_styles(Cell* args) {
  return issue_command(cmd::kGlobalProperties, "**set-global-styles**", args);
}

Cell* set_styles(Cell* args) { return issue_command(cmd::kSetProperties, "**set-styles**", args); }

DisplayOptions* context_options() {
  StylesContext* context = current_styles_context();
  // Null when there is no context or when the context gives no options; the primitives that use
  // this then answer false.
  return context ? context->displayOptions() : nullptr;
}

Cell* style_exists(Cell* args) {
  DisplayOptions* options = context_options();
  if (!options) return Pfalse;
  ArgCursor cursor("**style-exists?**", args);
  const char* name = cursor.getString();
  if (!name) return Pfalse;
  return options->styleId(name) != DisplayOptions::kNone ? Ptrue : Pfalse;
}

Cell* create_style(Cell* args) {
  DisplayOptions* options = context_options();
  if (!options) return Pfalse;
  ArgCursor cursor("**create-style**", args);
  const char* given = cursor.getString();
  if (!given) return Pfalse;
  std::string name = given;
  uint16_t id = options->addStyle(name.c_str(), 0, nullptr);
  // The script gets the new style's number, or false when no style was added.
  if (id == DisplayOptions::kNone) return Pfalse;
  return make_fixnum(id);
}

// The length text of a conversion primitive, parsed; the parse result.
StyleValue::ParseResult parse_length(ArgCursor& cursor, std::string& text, StyleValue& value) {
  const char* given = cursor.getString();
  // Filled in before the test, so that convert_length can quote it in its message even when the
  // parse is refused.
  text = given ? given : "";
  if (!given) return StyleValue::ParseResult::BadNumber;
  // No options: a sign is part of the number, and percent and adopt-current are refused. The value
  // has no property, so the line-height words are refused too.
  return value.parse(text.c_str(), 0);
}

// Uses the same parse as style-length->pixels, so both agree on what converts. An empty string is
// accepted and counts as 0 pixels.
Cell* can_convert_length(Cell* args) {
  ArgCursor cursor("can-style-length->pixels?", args);
  std::string text;
  StyleValue value;
  return parse_length(cursor, text, value) == StyleValue::ParseResult::Accepted ? Ptrue : Pfalse;
}

Cell* convert_length(Cell* args) {
  constexpr const char* kName = "style-length->pixels";
  ArgCursor cursor(kName, args);
  std::string text;
  StyleValue value;
  const char* because = "of an unidentified error";
  switch (parse_length(cursor, text, value)) {
    case StyleValue::ParseResult::Accepted:
      return make_fixnum(to_device_pixels(value.number(), value.kind(), false));
    case StyleValue::ParseResult::BadUnit:
      because = "of its units";
      break;
    case StyleValue::ParseResult::BadNumber:
      because = "it is an invalid length specification";
      break;
  }
  // For "12 foo" the message reads: can not convert "12 foo" because of its units.
  std::string message = filled("can not convert \"%s\" because %s.", text, because);
  return raise_script_primitive_error(kName, message.c_str());
}

constexpr const char* kDispatcher = "styleprims-dispatcher";

const char* const kHeader[] = {kModule, "1.33", "1.3", "INVARGS", "LESSARGS", "MOREARGS", "SLPRIMERR", nullptr};
const ModuleInit kInit[] = {init_styles_module, nullptr};

const PrimEntry kPrimitives[] = {
    {"styleprims-dispatcher", styleprims_dispatcher, nullptr, -1, 0},
    {"**set-global-styles**", set_global_styles, kDispatcher, 1, 0},
    {"**style-exists?**", style_exists, kDispatcher, 1, 0},
    {"**create-style**", create_style, kDispatcher, 1, 0},
    {"**set-styles**", set_styles, kDispatcher, 2, 0},
    {"can-style-length->pixels?", can_convert_length, nullptr, 1, 0},
    {"style-length->pixels", convert_length, nullptr, 1, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

const ModuleDescriptor styles_module = {kHeader, kPrimitives, kInit,   nullptr,
                                        nullptr, nullptr,     nullptr, nullptr};

void register_styleprims() { install_module_tree(&styles_module); }

// The ids of the two tables do not overlap (1 to 4 and 5 to 36), so the order of the search does
// not change the answer. An unknown id gives an empty text, not null, so the result can go
// straight into a std::string.
const char* styles_keyword_of(int id) {
  for (const KeywordEntry* table : {style_keywords, global_keywords})
    for (const KeywordEntry* e = table; e->keyword; ++e)
      if (e->id == id) return e->keyword;
  return "";
}

PropertyList parse_global_style_list(ArgCursor& args) {
  PropertyList list;
  args.requireMore();
  args.enterList();
  // The first check asks for the list itself, this one for at least one item in it.
  args.requireMore();
  // An error in an item ends the loop and the values read before it are still returned, so the
  // caller has to test for a pending failure.
  while (!args.atEnd() && !failure_pending()) {
    args.enterList();
    Cell* keyword = args.getSymbol();
    int id = keyword ? keyword_id(global_keywords, keyword) : 0;
    std::optional<StyleValue> value;
    if (id) value = global_value(args, id);
    // Done for skipped and half-read items too, so that entering and leaving stay paired and the
    // next item is found.
    args.leaveList();
    if (value) put_value(list, std::move(*value), [](PropertyList& l, StyleValue v) { l.append(std::move(v)); });
  }
  args.leaveList();
  return list;
}

// Reads the style's name, then its list of items. Unknown keywords are skipped without an error.
NamedPropertyList parse_style_list(ArgCursor& args) {
  const char* given = args.getString();
  std::string name = given ? given : "";
  PropertyList list;
  args.requireMore();
  args.enterList();
  args.requireMore();
  while (!args.atEnd() && !failure_pending()) {
    args.enterList();
    Cell* keyword = args.getSymbol();
    int id = keyword ? keyword_id(style_keywords, keyword) : 0;
    std::optional<StyleValue> value;
    if (id) value = ItemReader(args, name, id, list).read();
    args.leaveList();
    // New properties go in front, so (keep #t) then (tabbed #t) gives tabbed before keep; a
    // repeated property stays where it is.
    if (value) put_value(list, std::move(*value), [](PropertyList& l, StyleValue v) { l.prepend(std::move(v)); });
  }
  args.leaveList();
  return NamedPropertyList(name.c_str(), std::move(list));
}
