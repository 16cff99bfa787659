/*
 * Keeps the elements and attributes that users add to a rule set in XML files named after its
 * display options file. Loading runs the installed file and then the user's through the reader,
 * which adds to the rules what they lack. Declaring something new changes the rules in memory
 * first and then rewrites the whole user file from them. Additions are told apart by an element
 * count noted for each rules object and by a flag on attribute definitions, so the count has to be
 * noted before anything is added.
 */
#include "sgml/user_extensions.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/format_message.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/user_data.h"
#include "libnvlocal/xml_doc.h"
#include "sgml/compiled_rules.h"

namespace {

// ---- services and the rules' original element counts ----

std::string default_display_options_path(const CompiledRules& rules) {
  const char* file = rules.identifier().fileName();
  if (!file || !*file) return std::string();
  std::string path = file;
  std::size_t slash = path.find_last_of("/\\");
  std::size_t dot = path.rfind('.');
  // A dot counts as an extension only after the last slash: "a.b/html" becomes "a.b/html.stl",
  // while "a/html.x" becomes "a/html.stl".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".stl";
}

void no_element_declared(CompiledRules&, int, bool) {}
void no_rules_loaded(CompiledRules&) {}

// Never destroyed: the rules registry, itself a static, forgets its rules
// here when it is destroyed at exit, which may come after this table's
// turn in the order of destruction.
std::map<const CompiledRules*, int>& base_counts() {
  static auto* counts = new std::map<const CompiledRules*, int>;
  return *counts;
}

// The first call for a rules object notes its element count, and later calls answer that same
// number. If 90 was noted and two elements were added since, it still answers 90, so indexes 90
// and 91 are the new ones.
int base_element_count(const CompiledRules& rules) {
  int count = rules.elementRules().elementCount();
  auto [at, added] = base_counts().emplace(&rules, count);
  // Rules cannot lose elements: a larger count was noted for another
  // object at the same address that nobody forgot.
  if (!added && at->second > count) at->second = count;
  return at->second;
}

// ---- writing ----

const char* content_type_name(int declaredContent) {
  // The inverse of content_code; code 4 and codes not listed are written as ANY.
  switch (declaredContent) {
    case 2: return "CDATA";
    case 3: return "RCDATA";
    case 5: return "EMPTY";
    default: return "ANY";
  }
}

// Makes a text fit for element content or a quoted attribute value; null writes nothing.
void escape(const char* text, std::string& out) {
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '<': out += "&lt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(*p);
    }
  }
}

// Turns the additions in a rule set into the XML text that ExtensionReader takes back. It holds a
// reference to the rules and appends to one output string, so a writer serves for a single call of
// text().
class ExtensionWriter {
 public:
  explicit ExtensionWriter(const EditableRules& rules) : r_(rules) {}

  std::string text(int base) {
    line(0, "<Elements Version = '0.1'>");
    // Elements the rules came with are visited too, since users can add attributes to them. The
    // test against base relies on added elements taking the indexes after the original ones.
    for (int e = 0; e < r_.elementCount(); ++e) element(e, e >= base);
    line(0, "</Elements>");
    return out_;
  }

 private:
  void line(int level, const char* text) {
    out_.append(static_cast<std::size_t>(level) * 2, ' ');
    out_ += text;
    // The line ends are written out in full because the file is opened in binary mode.
    out_ += "\r\n";
  }
  void tagged(int level, const char* tag, const char* text) {
    out_.append(static_cast<std::size_t>(level) * 2, ' ');
    out_ += "<";
    out_ += tag;
    out_ += ">";
    escape(text, out_);
    out_ += "</";
    out_ += tag;
    out_ += ">\r\n";
  }
  // Whether the attribute definition carries the edit mark, which is what makes it an extension;
  // an index outside the table answers false.
  bool extended(int definition) const {
    const auto& defs = r_.tables().attributes;
    return definition >= 0 && static_cast<std::size_t>(definition) < defs.size() &&
           (defs[static_cast<std::size_t>(definition)].flags & kAttrEditMarks) != 0;
  }
  bool hasExtendedAttributes(int e) const {
    int first = r_.firstAttribute(e);
    for (int i = 0; i < r_.attributeCount(e); ++i)
      if (extended(first + i)) return true;
    return false;
  }

  void element(int e, bool isNew) {
    bool attributes = hasExtendedAttributes(e);
    // An original element without marked attributes has nothing to save.
    if (!isNew && !attributes) return;
    line(1, "<Element>");
    tagged(2, "Name", r_.elementName(e));
    if (isNew) newElementParts(e);
    if (attributes) attributeParts(e);
    // On reading, this Styles entry is what puts the element back on the added list.
    if (isNew && r_.isAddedElement(e)) {
      line(2, "<Styles>");
      line(3, "<Preserve_Space/>");
      line(2, "</Styles>");
    }
    line(1, "</Element>");
  }

  void newElementParts(int e) {
    tagged(2, "Description", r_.elementDescription(e));
    line(2, "<Inclusion_On>");
    // Inclusions are kept with the parent, not the child, so finding the parents of e means
    // searching the list of every element. Each list ends at -1, and the break names a parent once
    // even if its list repeats e.
    for (int parent = 0; parent < r_.elementCount(); ++parent) {
      for (const std::int16_t* p = r_.inclusionList(parent); *p != -1; ++p) {
        if (*p != e) continue;
        tagged(3, "Parent", r_.elementName(parent));
        break;
      }
    }
    line(2, "</Inclusion_On>");
    std::string type = std::string("<Declared_Content Type = '") + content_type_name(r_.contentType(e)) + "'/>";
    line(2, type.c_str());
  }

  void attributeParts(int e) {
    line(2, "<Attributes Inherit = 'Augment'><!-- Only Augment is supported. -->");
    // An element's definitions are consecutive: first 40 with a count of 3 means 40, 41 and 42.
    // Unmarked ones among them are left out.
    int first = r_.firstAttribute(e);
    for (int i = 0; i < r_.attributeCount(e); ++i)
      if (extended(first + i)) attribute(first + i);
    line(2, "</Attributes>");
  }

  void attribute(int d) {
    line(3, "<Attribute>");
    tagged(4, "Name", r_.attributeName(d));
    int declared = r_.attributeDeclaredValue(d);
    // The reader tells the two forms apart by these tags: Value_Type gives declared value 0 and
    // Value_List gives 15.
    if (declared == 0) line(4, "<Value_Type/>");
    if (declared == 15) {
      line(4, "<Value_List>");
      for (int n = 0; n < r_.attributeValueCount(d); ++n) tagged(5, "Name", r_.attributeValue(d, n));
      line(4, "</Value_List>");
    }
    // Only kind 4 has its default text written; the reader turns the presence of this tag back
    // into kind 4 and its absence into kind 3.
    if (r_.attributeDefaultKind(d) == 4) tagged(4, "Default_Value", r_.attributeDefault(d));
    tagged(4, "Help_String", r_.attributeHelp(d));
    line(3, "</Attribute>");
  }

  const EditableRules& r_;
  std::string out_;
};

// Reports the failure on the spot instead of raising it, so the writer can go on to answer false.
void report_write_failure(const char* fileName) {
  FileError failure(FileError::Write, fileName, FileError::NoReason);
  failure.report(false);
}

// ---- reading ----

XMLElement* child_named(XMLElement* parent, const char* name) {
  // A null parent answers null, which lets lookups be nested without a test at each level, as for
  // Styles and its Preserve_Space.
  if (!parent) return nullptr;
  for (XMLNode* n = parent->firstChild(); n; n = n->next())
    if (n->isElement() && static_cast<XMLElement*>(n)->nameIs(name)) return static_cast<XMLElement*>(n);
  return nullptr;
}

template <class Visit>
void each_child_named(XMLElement* parent, const char* name, Visit visit) {
  // Like child_named, takes a missing parent as one without children; only direct children are
  // visited, in document order.
  if (!parent) return;
  for (XMLNode* n = parent->firstChild(); n; n = n->next())
    if (n->isElement() && static_cast<XMLElement*>(n)->nameIs(name)) visit(static_cast<XMLElement*>(n));
}

std::string text_of(XMLElement* element) {
  std::string out;
  if (element) element->extractText(out, false);
  return out;
}

bool is_word_break(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first word of the element's text; empty when there is none or it is
// too long to be a name.
std::string first_word(XMLElement* element) {
  // Text around the word is dropped: "  P  note" gives "P".
  std::string text = text_of(element);
  std::size_t start = 0;
  while (start < text.size() && is_word_break(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !is_word_break(text[end])) ++end;
  if (end - start > kMaxExtensionName) return std::string();
  return text.substr(start, end - start);
}

int content_code(const char* type) {
  static constexpr struct {
    const char* name;
    int code;
  } kTypes[] = {{"CDATA", 2}, {"RCDATA", 3}, {"EMPTY", 5}, {"ANY", 4}};
  if (!type) return -1;
  // Wrapping the type in an element lets nameIs compare it by the same rules as the tag names.
  XMLElement probe(type);
  for (const auto& t : kTypes)
    if (probe.nameIs(t.name)) return t.code;
  return -1;
}

// Runs one change to the rules and drops its failure, so that a bad entry does not stop the
// entries after it.
void quietly(const std::function<void()>& body) { catch_frame(body, [] { set_pending_failure(nullptr); }); }

// Applies a parsed extension file to the rules. Elements are looked up by name and declared when
// unknown, then their attributes are merged in; entries that lack a needed part are passed over.
class ExtensionReader {
 public:
  explicit ExtensionReader(EditableRules& rules) : r_(rules) {}

  void apply(XMLDoc& doc) {
    XMLElement* root = nullptr;
    // The first child that is an element is taken as the root, whatever other nodes come before
    // it.
    for (XMLNode* n = doc.firstChild(); n && !root; n = n->next())
      if (n->isElement()) root = static_cast<XMLElement*>(n);
    if (!root || !root->nameIs("ELEMENTS")) return;
    each_child_named(root, "ELEMENT", [&](XMLElement* e) { element(e); });
  }

 private:
  void element(XMLElement* entry) {
    std::string name = first_word(child_named(entry, "Name"));
    if (name.empty()) return;
    int element = r_.elementIndexByName(name.c_str());
    // An element already known is not declared again, so its description, content and parents in
    // the file are ignored, but its attributes are still merged.
    if (element < 0) element = declare(entry, name);
    if (element < 0) return;
    each_child_named(child_named(entry, "Attributes"), "Attribute", [&](XMLElement* a) { attribute(element, a); });
  }

  // Adds an unknown element and answers its index, or -1 when its content type is not recognized
  // or none of its parents is known.
  int declare(XMLElement* entry, const std::string& name) {
    XMLElement* content = child_named(entry, "Declared_Content");
    int code = content_code(content ? content->attributeValue("Type") : nullptr);
    if (code < 0) return -1;
    std::vector<int> parents;
    each_child_named(child_named(entry, "Inclusion_On"), "Parent", [&](XMLElement* p) {
      // Parents are looked up in the rules as they stand now, so an entry has to come after the
      // entries of any new parents it names.
      int parent = r_.elementIndexByName(first_word(p).c_str());
      if (parent >= 0) parents.push_back(parent);
    });
    if (parents.empty()) return -1;
    XMLElement* description = child_named(entry, "Description");
    std::string text = text_of(description);
    bool preserve = child_named(child_named(entry, "Styles"), "Preserve_Space") != nullptr;
    // Set inside the quiet block as soon as the element exists: should a later step such as an
    // inclusion fail, the index is still answered and the attributes are still read.
    int added = -1;
    quietly([&] {
      added = r_.addElement(name.c_str(), code, 2, description ? text.c_str() : nullptr);
      if (added < 0) return;
      if (preserve) r_.addToAddedList(name.c_str());
      for (int parent : parents) r_.addInclusion(added, parent);
    });
    return added;
  }

  void attribute(int element, XMLElement* entry) {
    std::string name = first_word(child_named(entry, "Name"));
    if (name.empty()) return;
    std::vector<std::string> values;
    each_child_named(child_named(entry, "Value_List"), "Name", [&](XMLElement* v) {
      std::string value = first_word(v);
      // Values beyond the first 255 are ignored, as are empty ones.
      if (!value.empty() && values.size() < 255) values.push_back(value);
    });
    int existing = r_.attributeIndexByName(element, name.c_str());
    if (existing >= 0) {
      // A known attribute can only gain values, and only when it is a value list (15); its default
      // and help text stay as they are. With "a" and "b" known, a file listing "b" and "c" adds
      // just "c".
      if (r_.attributeDeclaredValue(existing) != 15) return;
      for (const std::string& v : values)
        if (r_.attributeValueIndex(existing, v.c_str()) < 0)
          quietly([&] { r_.addAttributeValue(existing, v.c_str()); });
      return;
    }
    XMLElement* defaultValue = child_named(entry, "Default_Value");
    std::string defaultText = text_of(defaultValue);
    std::string help = text_of(child_named(entry, "Help_String"));
    int kind = defaultValue ? 4 : 3;
    const char* helpText = help.empty() ? nullptr : help.c_str();
    // An empty Default_Value tag passes an empty text, while a missing one passes null.
    const char* defaultPtr = defaultValue ? defaultText.c_str() : nullptr;
    // A value list wins over a Value_Type tag, and an entry with neither adds no attribute. The
    // pointers refer to strings held in values, which must stay unchanged until the call is done.
    if (!values.empty()) {
      std::vector<const char*> pointers;
      for (const std::string& v : values) pointers.push_back(v.c_str());
      quietly([&] {
        r_.addAttribute(element, name.c_str(), 15, pointers.data(), static_cast<int>(pointers.size()), kind,
                        defaultPtr, false, helpText);
      });
    } else if (child_named(entry, "Value_Type")) {
      quietly([&] { r_.addAttribute(element, name.c_str(), 0, nullptr, 0, kind, defaultPtr, false, helpText); });
    }
  }

  EditableRules& r_;
};

// Both flags are needed: ran tells that a file name was found and nothing was raised, written that
// the file was really saved.
bool rewrite_extension_file(CompiledRules& rules) {
  bool written = false;
  bool ran = with_extension_file(rules, [&](const char* name, CompiledRules& r) {
    written = write_extension_file(name, r);
  });
  return ran && written;
}

}  // namespace

UserExtensionServices default_user_extension_services() {
  return UserExtensionServices{default_display_options_path, no_element_declared, no_rules_loaded};
}

std::string display_options_path(const CompiledRules& rules) {
  return user_extension_services().displayOptionsPath(rules);
}

std::string ux_file_name(const char* fileName) {
  std::string name = fileName ? fileName : "";
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + ".ux";
}

UndeclaredTagFailure::UndeclaredTagFailure() : AppFail(Application) {}
const char* UndeclaredTagFailure::actionText() { return "open document with unknown tag"; }
const char* UndeclaredTagFailure::causeText() { return "couldn't add tag's new style to the styles file"; }
const char* UndeclaredTagFailure::adviceText() { return advice_.c_str(); }
void UndeclaredTagFailure::setWritableAdvice(const char* fileName) {
  // The text is kept in the failure object because adviceText hands out a pointer into it; a later
  // call replaces it.
  advice_ = format_message_string("Make the file, %1$s, writable.", {fileName ? fileName : ""});
}

// One shared object, created on first use and never deleted, so its address remains valid for as
// long as a raised failure refers to it. The advice has to be set before it is raised.
UndeclaredTagFailure& undeclared_tag_failure() {
  static UndeclaredTagFailure* failure = [] {
    auto* f = new UndeclaredTagFailure();
    f->markStatic();
    return f;
  }();
  return *failure;
}

ExtensionFiles extension_files(const CompiledRules& rules) {
  ExtensionFiles files;
  std::string options = display_options_path(rules);
  // Without a display options file both names stay empty, which callers take as no extension
  // files.
  if (options.empty()) return files;
  files.installed = ux_file_name(options.c_str());
  files.user = user_data_path(files.installed);
  // Without a place for user data both names are the same, and apply_user_extensions then reads
  // the file once.
  if (files.user.empty()) files.user = files.installed;
  return files;
}

// Runs the operation on the user's file, dropping any failure it raises. The answer is false when
// there is no file name or something was raised; true says only that the operation returned, not
// that it succeeded.
bool with_extension_file(CompiledRules& rules, const std::function<void(const char*, CompiledRules&)>& operation) {
  bool done = false;
  catch_frame(
      [&] {
        std::string name = extension_files(rules).user;
        if (name.empty()) return;
        operation(name.c_str(), rules);
        done = true;
      },
      [] { set_pending_failure(nullptr); });
  return done;
}

// Replaces the whole file with the additions now in the rules. A failed write is reported to the
// user and answered as false, not raised.
bool write_extension_file(const char* fileName, CompiledRules& rules) {
  if (!fileName || !*fileName) return false;
  std::string text = ExtensionWriter(rules.elementRules()).text(base_element_count(rules));
  // The folder is created only when the file goes straight into it; other folders are expected to
  // exist.
  if (directory_part(fileName) == user_data_folder()) make_user_data_folder();
  // The text goes to a temporary file that is renamed at the end, so a write that fails halfway
  // leaves the previous file whole.
  std::string temporary = std::string(fileName) + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed write.
  if (file && std::fclose(file) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), fileName) != 0) ok = false;
  if (!ok) {
    if (file) std::remove(temporary.c_str());
    report_write_failure(fileName);
  }
  return ok;
}

void read_extension_file(const char* fileName, CompiledRules& rules) {
  // Noted even if there is no file to read, and before the reader adds elements that would
  // otherwise count as original.
  base_element_count(rules);
  if (!fileName || !*fileName || !is_regular_file(fileName)) return;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return;
  // One byte more than the limit is asked for, so that a file over the limit shows as a larger
  // size without being read to its end.
  std::string text(kMaxExtensionFileSize + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  std::size_t size = static_cast<std::size_t>(in.gcount());
  if (size > kMaxExtensionFileSize) return;  // not a file the editor wrote
  text.resize(size);
  XMLDoc doc;
  doc.parse(text.c_str());
  ExtensionReader(rules.elementRules()).apply(doc);
}

// Adds an element at the user's request and answers its index, or -1. Failures are reported here
// and go no further, so the caller needs to look only at the answer.
int declare_element_extension(CompiledRules& rules, const char* name, int declaredContent, bool block,
                              bool preserveSpace, const char* description) {
  int added = -1;
  catch_frame(
      [&] {
        // The new style is saved in the user's display options file.
        std::string options = display_options_path(rules);
        std::string target = user_data_path(options);
        // Without a user copy, the options file itself must be writable, but an empty path or a
        // file that cannot be read does not stand in the way. With a user copy, only that one is
        // tested.
        bool writable = target.empty() ? options.empty() || !file_readable(options.c_str()) ||
                                             file_writable(options.c_str())
                                       : user_data_writable(target);
        if (!writable) {
          undeclared_tag_failure().setWritableAdvice(target.empty() ? options.c_str() : target.c_str());
          // Raised before the rules are touched, so a refusal leaves them as they were.
          raise_failure(&undeclared_tag_failure());
        }
        base_element_count(rules);
        EditableRules& r = rules.elementRules();
        int e = r.addElement(name, declaredContent, 2, description);
        if (e < 0) return;
        if (preserveSpace) r.addToAddedList(name);
        int html = r.elementIndexByName("HTML");
        if (html >= 0) r.addInclusion(e, html);
        // From here on the new index is answered even if the callback or the rewriting fails,
        // because the element is already in the rules.
        added = e;
        user_extension_services().elementDeclared(rules, e, block);
        rewrite_extension_file(rules);
      },
      [] {
        current_failure()->report(false);
        set_pending_failure(nullptr);
      });
  return added;
}

// Adds an attribute to an element and saves it. Unlike declare_element_extension it has no frame
// of its own, so a failure raised while adding reaches the caller.
int declare_attribute_extension(CompiledRules& rules, int element, const char* name, int declaredValue,
                                const char* const* values, int valueCount, int defaultKind, const char* defaultText,
                                bool required, const char* help) {
  base_element_count(rules);
  int added = rules.elementRules().addAttribute(element, name, declaredValue, values, valueCount, defaultKind,
                                                defaultText, required, help);
  // The result of the saving is not passed on: the attribute stays in the rules for this session
  // even if the file could not be written.
  if (added >= 0) rewrite_extension_file(rules);
  return added;
}

void apply_user_extensions(CompiledRules& rules) {
  base_element_count(rules);
  // The installed file first, then the user's over it: what either
  // declares is added, a name known already is skipped.
  catch_frame(
      [&] {
        ExtensionFiles files = extension_files(rules);
        read_extension_file(files.installed.c_str(), rules);
        if (files.user != files.installed) read_extension_file(files.user.c_str(), rules);
      },
      [] { set_pending_failure(nullptr); });
  // Called even when reading the files failed, as the rules are usable without their extensions.
  user_extension_services().rulesLoaded(rules);
}

// To be called when a rules object goes away: counts are keyed by address, and a new object at the
// same address would otherwise start from the old one's count.
void forget_user_extension_base(const CompiledRules* rules) { base_counts().erase(rules); }
