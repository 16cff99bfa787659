// ENTITY declarations: the name, the entity text (literal, data text,
// bracketed text or external identifier) and the entity manager hook that
// receives the definition.  Entity texts keep their character and
// parameter entity references as written (unless the parser forces
// expansion): they are resolved where the entity is used, so a character
// the document character set lacks is only an error when it is used.
#include <string>

#include "libnvlocal/format_message.h"
#include "sgml/parser_declarations.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

// Carried by reference through all the readers below, so that comments met at any separator gather
// in one place until the declaration ends.
struct EntityDecl {
  std::string name;
  bool parameter = false;
  std::string comments;  // the comments inside the declaration
};

// ps separators; the comments among them are kept for the host.
int separatorsKeepingComments(SgmlParser& p, EntityDecl& decl) {
  // The answer is the code of the first separator only, and 0 means that there was none. Step 4
  // marks a comment, whose text is appended with nothing put between two of them: " a " and " b "
  // are kept as " a  b ".
  int first = 0;
  while (!p.abortPending()) {
    int step = p.skipDeclarationSeparator();
    if (step == 0) break;
    if (first == 0) first = step;
    if (step == 4) decl.comments += p.commentBuffer();
  }
  return first;
}

// A missing separator is reported but not fatal: the caller goes on reading at the same place.
void requireSeparator(SgmlParser& p, EntityDecl& decl) {
  if (separatorsKeepingComments(p, decl) == 0)
    p.sgmlError(sgml_err::kMissingParameterSeparator,
                "Expected space, tab, newline, comment, or parameter entity reference.");
}

void badText(SgmlParser& p, const char* detail) { p.sgmlError(decl_err::kBadEntityText, detail); }

// "%" name, "#DEFAULT", or a general entity name.
bool readEntityName(SgmlParser& p, EntityDecl& decl) {
  // The separator after the "%" is required here because the name comes only after it. The flag
  // set here later restricts the data and external types and is handed to the hooks.
  if (p.matchDelimiter(Delim::PERO)) {
    decl.parameter = true;
    requireSeparator(p, decl);
    if (p.readName(decl.name, p.namecaseEntity()) == 0) {
      p.sgmlError(decl_err::kBadEntityName);
      return false;
    }
    int namelen = p.quantity(Quantity::NAMELEN);
    // The limit is one less than NAMELEN. With NAMELEN at 8, a name of 7 characters passes and one
    // of 8 is reported. The name is kept whole either way and the declaration goes on.
    if (static_cast<int>(decl.name.size()) >= namelen)
      p.sgmlError(sgml_err::kParameterEntityNameTooLong,
                  format_message_string("The length of a parameter entity name must not exceed NAMELEN - 1 (%1$d) "
                                        "characters. The value of NAMELEN can be increased using an SGML Declaration.",
                                        {namelen - 1}));
    return true;
  }
  if (p.matchDelimiter(Delim::RNI)) {
    std::string keyword;
    p.readKeyword(keyword);
    if (keyword != "DEFAULT") {
      p.sgmlError(decl_err::kBadEntityName, "Expected #DEFAULT.");
      return false;
    }
    // The "#" is stored with the word, so the hooks receive "#DEFAULT" and can tell it from a
    // general entity declared as DEFAULT.
    decl.name = "#DEFAULT";
    return true;
  }
  if (p.readName(decl.name, p.namecaseEntity()) == 0) {
    p.sgmlError(decl_err::kBadEntityName);
    return false;
  }
  return true;
}

// The definition waits until the declaration has been read to its end.
struct Definition {
  // Selects the hook in define(). Bracketed text has no kind of its own: it stays Text, with its
  // delimiters already in the string.
  enum class Kind { Text, Data, External } kind = Kind::Text;
  std::string text;
  int dataKind = 0;
  std::string publicId;
  std::string systemId;
  std::string notation;
  // Stays 1 when no type keyword follows the external identifier.
  int externalKind = 1;
};

// Answers 0 for any other word, which readDataText takes as the sign to report an error.
int dataTextKind(const std::string& keyword) {
  if (keyword == "CDATA") return entity_kind::kCdata;
  if (keyword == "SDATA") return entity_kind::kSdata;
  if (keyword == "PI") return entity_kind::kProcessingInstruction;
  return 0;
}

void readDataText(SgmlParser& p, EntityDecl& decl, Definition& def) {
  std::string keyword;
  p.readKeyword(keyword);
  def.kind = Definition::Kind::Data;
  def.dataKind = dataTextKind(keyword);
  if (def.dataKind == 0) {
    badText(p, "Expected CDATA, SDATA or PI.");
    // After a bad keyword the text is treated as CDATA, so that the literal behind it is still
    // read and the entity still gets a definition.
    def.dataKind = entity_kind::kCdata;
  } else if (decl.parameter && def.dataKind != entity_kind::kProcessingInstruction) {
    // Only reported: the entity keeps the kind that was written.
    badText(p, "Data text type can only be PI for a parameter entity.");
  }
  requireSeparator(p, decl);
  p.readParameterLiteral(def.text, 0, false);
}

// STARTTAG, ENDTAG, MS or MD: the literal framed by the delimiters of the
// concrete syntax.
void readBracketedText(SgmlParser& p, EntityDecl& decl, Definition& def) {
  std::string keyword;
  p.readKeyword(keyword);
  std::string open;
  std::string close;
  if (keyword == "STARTTAG") {
    open = p.delimiter(Delim::STAGO);
    close = p.delimiter(Delim::TAGC);
  } else if (keyword == "ENDTAG") {
    open = p.delimiter(Delim::ETAGO);
    close = p.delimiter(Delim::TAGC);
  } else if (keyword == "MS") {
    open = p.delimiter(Delim::MDO) + p.delimiter(Delim::DSO);
    close = p.delimiter(Delim::MSC) + p.delimiter(Delim::MDC);
  } else if (keyword == "MD") {
    open = p.delimiter(Delim::MDO);
    close = p.delimiter(Delim::MDC);
  } else {
    // Both delimiters stay empty here, so the entity text becomes the bare literal.
    badText(p, "Expected STARTTAG, ENDTAG, MS or MD.");
  }
  requireSeparator(p, decl);
  std::string literal;
  // The literal reader is told how many characters the delimiters add to the text. For MS in the
  // reference concrete syntax these are "<![" and "]]>", so it gets 6.
  p.readParameterLiteral(literal, static_cast<int>(open.size() + close.size()), false);
  def.text = open + literal + close;
}

// CDATA and SDATA give other constants here than in dataTextKind, because the text lies outside
// the declaration. 0 again means an unknown word.
int externalKind(const std::string& keyword) {
  if (keyword == "SUBDOC") return entity_kind::kSubdoc;
  if (keyword == "NDATA") return entity_kind::kNdata;
  if (keyword == "CDATA") return entity_kind::kExternalCdata;
  if (keyword == "SDATA") return entity_kind::kExternalSdata;
  return 0;
}

void readExternalEntityText(SgmlParser& p, EntityDecl& decl, Definition& def) {
  def.kind = Definition::Kind::External;
  p.readExternalId(PublicIdKind::Entity, def.publicId, def.systemId);
  // Without a separator no type keyword can follow, and the external identifier is the whole text.
  if (separatorsKeepingComments(p, decl) == 0) return;
  int c = p.peekChar();
  // The separators may just as well have led up to the closing delimiter. Only a letter starts a
  // type keyword; at ">" the reader returns and leaves that character for parseEntityDeclaration.
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (!letter) return;
  std::string keyword;
  p.readKeyword(keyword);
  def.externalKind = externalKind(keyword);
  if (def.externalKind == 0) {
    // A notation name after the bad keyword is read and dropped.
    badText(p, format_message_string("Expected SUBDOC, CDATA, NDATA or SDATA  but got \"%1$s\".", {keyword}).c_str());
    def.externalKind = entity_kind::kExternalText;
    std::string dropped;
    if (separatorsKeepingComments(p, decl) != 0) p.readName(dropped, false);
    return;
  }
  if (decl.parameter) badText(p, "Entity type is not allowed for a parameter entity.");
  // SUBDOC takes no notation name, while the other three keywords require one.
  if (def.externalKind == entity_kind::kSubdoc) return;
  requireSeparator(p, decl);
  if (p.readName(def.notation, p.namecaseGeneral()) == 0) {
    badText(p, "Expected a notation name.");
    // The notation stays empty, which define() passes on as a null pointer.
    return;
  }
  p.notations.define(def.notation.c_str(), nullptr, nullptr, nullptr);
}

bool readEntityText(SgmlParser& p, EntityDecl& decl, Definition& def) {
  // Two characters are needed to tell the keywords apart. The second must be looked at before the
  // first is pushed back, since a look after that would see the first one again. The chosen reader
  // then finds its text untouched.
  int first = p.nextChar();
  int second = p.peekChar();
  p.pushBackChar(first);
  if (first == '"' || first == '\'') {
    p.readParameterLiteral(def.text, 0, false);
    return true;
  }
  int a = SgmlParser::toUpperAscii(first);
  int b = SgmlParser::toUpperAscii(second);
  // Only as many letters are tested as the choice needs: "SD", "ST" and "SY" separate SDATA,
  // STARTTAG and SYSTEM, while "C" alone is enough for CDATA. A misspelt word such as CDTA still
  // comes here, and readDataText reports it after reading it whole.
  if ((a == 'P' && b == 'I') || a == 'C' || (a == 'S' && b == 'D')) {
    readDataText(p, decl, def);
    return true;
  }
  if ((a == 'S' && b == 'T') || a == 'E' || a == 'M') {
    readBracketedText(p, decl, def);
    return true;
  }
  if ((a == 'P' && b == 'U') || (a == 'S' && b == 'Y')) {
    readExternalEntityText(p, decl, def);
    return true;
  }
  if (a == 'P')
    badText(p, "Expected PI or PUBLIC.");
  else if (a == 'S')
    badText(p, "Expected SYSTEM, SDATA or STARTTAG.");
  else
    badText(p, "Expected a literal or keyword.");
  return false;
}

// The hooks get pointers into decl and def, which live only until parseEntityDeclaration returns.
// Note the argument order: the parameter flag comes second for the first two hooks but last for
// external entities.
void define(SgmlParser& p, const EntityDecl& decl, const Definition& def) {
  EntityManagerFunctions& hooks = parser_hooks().entities;
  int parameter = decl.parameter ? 1 : 0;
  switch (def.kind) {
    case Definition::Kind::Text:
      p.callHook(hooks.defineTextEntity, decl.name.c_str(), parameter, def.text.c_str());
      return;
    case Definition::Kind::Data:
      p.callHook(hooks.defineEntity, decl.name.c_str(), parameter, def.text.c_str(), def.dataKind);
      return;
    case Definition::Kind::External: {
      // Takes its string by reference, so that the pointer it answers leads into def and not into
      // a temporary copy. An identifier that is empty and one that was not given both become null.
      auto orNull = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
      p.callHook(hooks.defineExternalEntity, decl.name.c_str(), orNull(def.publicId), orNull(def.systemId),
                 orNull(def.notation), def.externalKind, parameter);
      return;
    }
  }
}

}  // namespace

// Reads in the order name, separator, text, closing delimiter, and calls the hooks only at the
// end. Each way out must pop the mode pushed here.
void SgmlParser::parseEntityDeclaration() {
  pushParseMode(ParseMode::MarkupDeclaration);
  EntityDecl decl;
  requireSeparator(*this, decl);
  Definition def;
  bool ok = readEntityName(*this, decl);
  if (ok) {
    requireSeparator(*this, decl);
    ok = readEntityText(*this, decl, def);
  }
  if (!ok) {
    // Without a usable name or text nothing is defined, and the comments gathered so far are
    // dropped with the declaration.
    skipToDeclarationEnd(*this);
    popParseMode();
    return;
  }
  separatorsKeepingComments(*this, decl);
  if (!matchDelimiter(Delim::MDC)) {
    sgmlError(sgml_err::kBadMarkupDeclaration,
              "Expected a parameter separator or '>' to end the ENTITY declaration.");
    // Unlike the failure above, a bad ending does not cancel the definition: name and text are
    // complete, so the hooks below are still called.
    skipToDeclarationEnd(*this);
  }
  // The host gets the comments before the definition they belong to, in one call for the whole
  // declaration, and no call when there were none.
  if (!decl.comments.empty())
    callHook(parser_hooks().entities.entityDeclarationComment, decl.comments.c_str());
  define(*this, decl, def);
  popParseMode();
}
