// Saved documents: the bytes of the framing, a save and open round trip
// through the open command, rules that changed since the save (converted or
// cancelled by a scripted answer), changed display options, plain-text
// windows, paths that are not saved documents, and new documents.
#include "app/files/saved_document_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/files/open_command.h"
#include "app/program/program_installer.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/build/rules_converter.h"
#include "document/model/document.h"
#include "document/model/entity_store.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/tree/tree_check.h"
#include "document/editing/validate_by_parsing.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/util.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_table.h"
#include "sgml/rules_identifier.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/display_options_header.h"
#include "styles/format_value_factory.h"
#include "features/tables/install_table_editor.h"
#include "tests/document/build/document_builder_fixture_test.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/html/html_view.h"
#include "views/docwindow/text_doc_view.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kHeader[] = "<!NV K/W>2.0//4//80386";  // and its NUL
constexpr size_t kHeaderSize = sizeof kHeader;               // 23 with the NUL

const char kPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>Saved</TITLE></HEAD>\n"
    "<BODY><H1 ALIGN=\"center\">Heading &amp; more</H1>\n"
    "<P>One <B>bold</B> word.<!-- a note --></P><BLOCKQUOTE>Quoted</BLOCKQUOTE></BODY></HTML>\n";

uint32_t word_at(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

// The object's stored bytes.
std::string bytes_of(PersistentObject& object) {
  FileStream stream(std::tmpfile(), "temp", ObjectStream::CreateUpdateBinary);
  object.write(stream);
  stream.flush();
  std::string bytes(static_cast<size_t>(stream.size()), '\0');
  stream.rewind();
  stream.getArray(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

class SavedDocumentTest : public builder_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    psi_init();
    install_alert_services();
    app_services().show_error_alert = builder_test::record_alert;
    set_batch_mode(true);
    setrc("styles_path", builder_test::bin_dir().c_str());
    folder_ = fs::temp_directory_path() / ("saved_document_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (Cell* symbol = lookup_symbol("want-to-cancel")) set_symbol_value(symbol, Pnil);
    closeWindow(source_);
    closeWindow(opened_);
    fs::remove_all(folder_);
    set_batch_mode(false);
    BuilderTest::TearDown();
  }

  void script(const std::string& text) {
    std::string path = (folder_ / "t.scm").string();
    write(path, text);
    ASSERT_NE(psi_load(path.c_str(), false), BAD);
    gc_prot_reset();
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static void closeWindow(DocView*& window) {
    if (!window) return;
    // When the test program runs an application, the window was listed.
    if (GeneralApplication* application = the_application()) {
      application->removeDocument(window);
      if (active_document() == window) application->setActiveDocument(nullptr);
    }
    delete window;
    forget_window_display_options(window);
    window = nullptr;
  }

  // The page in an HTML window with its rules' display options.
  void makeSource(const char* page = kPage) {
    auto* document = new Document();
    {
      DocumentTarget target(*document);
      HtmlLoader loader(&batch_loader_application());
      builder_test::parse_stream(loader, target, page);
    }
    ASSERT_NE(document->rules(), nullptr) << builder_test::all_alerts();
    source_ = new HtmlView();
    source_->setDocument(document);
    std::unique_ptr<DisplayOptions> options;
    catch_frame([&] { options = open_display_options(*document->rules()); }, [] { set_pending_failure(nullptr); });
    ASSERT_NE(options, nullptr);
    source_->setDisplayOptions(options.get());
    keep_window_display_options(source_, std::move(options));
    document->setCheckingMode(1);
  }

  std::string save(DocView& window, const char* name = "page.kw", int mode = ObjectStream::WriteBinary) {
    std::string path = (folder_ / name).string();
    {
      FileStream stream(path.c_str(), mode);
      EXPECT_TRUE(catch_frame([&] {
        reraise_held_failure();
        write_document_file(stream, window);
        stream.flush();
      }));
    }
    return path;
  }

  // Opens through the product's command; answers the failure (null when
  // the window was made).
  AppFail* open(const std::string& path) {
    HtmlOpenCommand command(297, nullptr);
    CommandRequest request(297);
    request.setStringArg(path.c_str());
    AppFail* failed = nullptr;
    catch_frame(
        [&] {
          command.readArguments(request);
          command.doIt();
        },
        [&] { failed = detach_pending_failure(); });
    opened_ = command.window();
    return failed;
  }

  static std::string dump(DocView& window) {
    Document* document = window.document();
    DocumentTarget target(*document);
    return builder_test::dump(target);
  }

  fs::path folder_;
  DocView* source_ = nullptr;
  DocView* opened_ = nullptr;
};

TEST_F(SavedDocumentTest, HeaderAndFramingBytes) {
  ASSERT_NO_FATAL_FAILURE(makeSource());
  std::string bytes = builder_test::read_file(save(*source_));
  ASSERT_GT(bytes.size(), kHeaderSize + 4);
  EXPECT_EQ(bytes.substr(0, kHeaderSize), std::string(kHeader, kHeaderSize));
  // Record 2: the identifier's block behind its length.
  const RulesIdentifier& rules = source_->document()->rules()->identifier();
  uint32_t length = word_at(bytes, kHeaderSize);
  ASSERT_EQ(length, rules.block().size());
  EXPECT_EQ(bytes.substr(kHeaderSize + 4, length), rules.block());
  // Record 3: the options' 62-byte header record.
  DisplayOptionsHeader copy = source_->displayOptions()->header();
  std::string expected = bytes_of(copy);
  ASSERT_EQ(expected.size(), DisplayOptionsHeader::kStoredSize);
  EXPECT_EQ(bytes.substr(kHeaderSize + 4 + length, DisplayOptionsHeader::kStoredSize), expected);
  // The window part ends with the screen size and seven reserved zeros.
  EXPECT_EQ(bytes.substr(bytes.size() - 28), std::string(28, '\0'));
  // The save command's space check: every record plus the slack.
  MemoryStream sizing(16);
  std::string doc = bytes_of(*source_->document());
  EXPECT_EQ(source_->document()->streamSize(sizing), doc.size());
  std::string win = bytes_of(*source_);
  EXPECT_EQ(source_->streamSize(sizing), win.size());
  EXPECT_EQ(saved_document_size(sizing, *source_), bytes.size() + kSavedDocumentSlack);
}

TEST_F(SavedDocumentTest, RoundTripThroughTheOpenCommand) {
  ASSERT_NO_FATAL_FAILURE(makeSource());
  source_->setShowTags(true);
  source_->setEntitiesAsText(true);
  Document* document = source_->document();
  DocNode* heading = document->root()->nextInTreeWithin(document->root());
  while (heading && !(heading->isElement() && heading->length() > 3)) heading = heading->nextInTreeWithin(document->root());
  ASSERT_NE(heading, nullptr);
  DocLocation place(heading, 1, 3);
  source_->setSelection(place);
  std::string path = save(*source_);

  ASSERT_EQ(open(path), nullptr) << builder_test::all_alerts();
  ASSERT_NE(opened_, nullptr);
  Document* read = opened_->document();
  EXPECT_EQ(check_tree(read->root()), "");
  EXPECT_EQ(dump(*opened_), dump(*source_));
  EXPECT_STREQ(read->docTypeName(), document->docTypeName());
  EXPECT_STREQ(read->publicId(), document->publicId());
  EXPECT_EQ(read->checkingMode(), document->checkingMode());
  EXPECT_TRUE(opened_->showTags());
  EXPECT_TRUE(opened_->entitiesAsText());
  EXPECT_EQ(opened_->selectionStart(), 1u);
  EXPECT_EQ(opened_->selectionEnd(), 3u);
  EXPECT_EQ(opened_->selectionNode()->nodeKind(), heading->nodeKind());
  EXPECT_EQ(opened_->changeCount(), 0);
  EXPECT_STREQ(opened_->filePath(), path.c_str());
  EXPECT_TRUE(opened_->holdsFile());
}

// The window's table sets are saved with it and come back on opening, also
// one that no definition names (so it can only come from the file).
TEST_F(SavedDocumentTest, TableSetsComeBack) {
  install_table_editor();
  ASSERT_NO_FATAL_FAILURE(makeSource());
  DocViewTableHooks& hooks = doc_view_table_hooks();
  TableElementSet* extra = hooks.makeSet(*source_->document(), {"TABLE", "COLDEFS", "COLDEF", "ROWS", "TR", "TD"});
  ASSERT_NE(extra, nullptr);
  source_->registerTableSet(extra);
  auto bodies = [&](DocView& window) {
    std::vector<int> ids;
    for (TableElementSet* set : window.tableSets()) ids.push_back(hooks.bodyElement(set));
    return ids;
  };
  ASSERT_EQ(open(save(*source_)), nullptr) << builder_test::all_alerts();
  ASSERT_NE(opened_, nullptr);
  EXPECT_EQ(bodies(*opened_), bodies(*source_));
  EXPECT_EQ(bodies(*opened_).back(), source_->document()->rules()->elementRules().elementIndexByName("TABLE"));
}

// A notation the page declares is in the document's store after the
// import (so validation knows it), after a save and an open, and in the
// export of the opened document.
TEST_F(SavedDocumentTest, DeclaredNotationsSurviveSaveOpenAndExport) {
  const char page[] =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" [\n"
      "<!NOTATION gif SYSTEM \"viewer\">\n"
      "<!ENTITY logo SYSTEM \"logo.gif\" NDATA gif>\n"
      "]>\n"
      "<HTML><HEAD><TITLE>Notation</TITLE></HEAD><BODY><P>A logo: &logo;</P></BODY></HTML>\n";
  ASSERT_NO_FATAL_FAILURE(makeSource(page));
  auto declared = [](Document& document) {
    const EntityStore& store = document.notations();
    uint16_t id = store.find("GIF");
    if (!store.isValid(id) || !store.isFromDocument(id)) return std::string("none");
    return std::string(store.text2At(id));
  };
  EXPECT_EQ(declared(*source_->document()), "viewer");
  bool valid = false;
  validate_by_parsing(*source_->document(), valid, ValidationRun());
  EXPECT_TRUE(valid) << builder_test::all_alerts();

  ASSERT_EQ(open(save(*source_)), nullptr) << builder_test::all_alerts();
  ASSERT_NE(opened_, nullptr);
  EXPECT_EQ(declared(*opened_->document()), "viewer");
  MemoryStream exported(256);
  DocWriter writer(WriterDocument::of(*opened_->document()));
  writer.writeTo(exported);
  std::string text(exported.data(), exported.length());
  EXPECT_NE(text.find("<!NOTATION GIF SYSTEM \"viewer\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<!ENTITY logo SYSTEM \"logo.gif\" NDATA GIF>"), std::string::npos) << text;
}

TEST_F(SavedDocumentTest, ChangedRulesAskToConvert) {
  ASSERT_NO_FATAL_FAILURE(makeSource());
  std::string bytes = builder_test::read_file(save(*source_));
  // Another compilation of the rules: one checksum differs.
  bytes[kHeaderSize + 4 + 4] ^= 0x5A;
  std::string path = (folder_ / "changed.kw").string();
  write(path, bytes);

  script("(define asked '())\n(define (want-to-cancel lines first second) (set! asked lines) #t)\n");
  AppFail* failed = open(path);
  EXPECT_EQ(failed, &cancel_failure());
  EXPECT_EQ(opened_, nullptr);
  Cell* asked = symbol_value(lookup_symbol("asked"));
  ASSERT_TRUE(is_pair(asked));
  EXPECT_STREQ(string_bytes(car(asked)), "The rules file has been changed.");

  script("(define (want-to-cancel lines first second) #f)\n");
  ASSERT_EQ(open(path), nullptr) << builder_test::all_alerts();
  ASSERT_NE(opened_, nullptr);
  EXPECT_EQ(opened_->changeCount(), 1);
  EXPECT_EQ(check_tree(opened_->document()->root()), "");
  EXPECT_EQ(dump(*opened_), dump(*source_));
}

TEST_F(SavedDocumentTest, ConvertingStopsAtAnElementTheNewRulesLack) {
  ASSERT_NO_FATAL_FAILURE(makeSource());
  std::string bytes = builder_test::read_file(save(*source_));
  bytes[kHeaderSize + 4 + 4] ^= 0x5A;
  // The stored rules call the element by a name the current rules do not
  // know.
  uint32_t length = word_at(bytes, kHeaderSize);
  size_t at = bytes.find(std::string("BLOCKQUOTE\0", 11), kHeaderSize + 4 + length);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 9] = 'X';
  std::string path = (folder_ / "renamed.kw").string();
  write(path, bytes);
  script("(define (want-to-cancel lines first second) #f)\n");
  builder_test::alerts().clear();
  EXPECT_EQ(open(path), &cancel_failure());
  EXPECT_EQ(opened_, nullptr);
  EXPECT_EQ(builder_test::all_alerts(),
            "This document cannot be converted to the new rules.|The element type BLOCKQUOTX is present in the "
            "document, |but not in the new rules.\n");
}

// A page with attributes and references for the conversions below: the
// stored rules call ALIGN "ALIGX", which the current rules lack.
const char kConvertedPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>Converted</TITLE></HEAD>\n"
    "<BODY><H1 ALIGN=\"center\" ID=\"top\">Heading &hellip; &nowhere;</H1>\n"
    "<P ALIGN=\"right\" TITLE=\"tip\">One</P><DIV ALIGN=\"left\" CLASS=\"c\" LANG=\"en\">Two</DIV>\n"
    "<P ID=\"p2\">Three</P></BODY></HTML>\n";

// The attributes of each element with attributes, in document order, as
// the current rules read them.
std::vector<std::string> attribute_lists(Document& document) {
  std::vector<std::string> lists;
  BuilderAttributeRules rules(*document.elementRules());
  for (DocNode* n = document.root(); n; n = n->nextInTree())
    if (auto* element = dynamic_cast<ElementNode*>(n)) lists.push_back(element->attributesText(rules));
  return lists;
}

// Saves the page and changes the copy of its rules in the file: another
// compilation (one checksum differs), ALIGN renamed ALIGX in every element
// that declares it, and the entity "hellip" renamed "hellix", a name the
// current rules declare nowhere.
std::string changed_rules_file(const std::string& saved) {
  std::string bytes = builder_test::read_file(saved);
  bytes[kHeaderSize + 4 + 4] ^= 0x5A;
  for (size_t at = 0; (at = bytes.find(std::string("ALIGN\0", 6), at)) != std::string::npos; at += 6)
    bytes[at + 4] = 'X';
  size_t entity = bytes.find(std::string("hellip\0", 7));
  if (entity != std::string::npos) bytes[entity + 5] = 'x';
  return bytes;
}

// Converted: the attribute the new rules lack is gone, every other one is
// kept; the entity the new rules declare nowhere is still the entry the
// reference uses, now undefined.
TEST_F(SavedDocumentTest, ConvertingDropsWhatTheNewRulesLack) {
  ASSERT_NO_FATAL_FAILURE(makeSource(kConvertedPage));
  std::string path = (folder_ / "dropped.kw").string();
  write(path, changed_rules_file(save(*source_)));
  script("(define (want-to-cancel lines first second) #f)\n");
  ASSERT_EQ(open(path), nullptr) << builder_test::all_alerts();
  ASSERT_NE(opened_, nullptr);
  Document& document = *opened_->document();
  EXPECT_EQ(check_tree(document.root()), "");
  EXPECT_EQ(attribute_lists(document),
            (std::vector<std::string>{"", "", "", "", "ID=\"top\"", "TITLE=\"tip\"", "CLASS=\"c\" LANG=\"en\"", "ID=\"p2\""}));
  std::string markup = dump(*opened_);
  EXPECT_NE(markup.find("Heading &hellix;"), std::string::npos) << markup;
  EntityTable& entities = document.entities();
  uint16_t lost = entities.indexOf("hellix");
  ASSERT_NE(lost, EntityTable::kNone);
  EXPECT_TRUE(entities.isUndefined(lost));
  // An entity the new rules still have keeps its definition.
  uint16_t kept = entities.indexOf("mdash");
  if (kept != EntityTable::kNone) {
    EXPECT_FALSE(entities.isUndefined(kept));
  }
}

// Memory running out at the nth attribute list ends the conversion with the
// out-of-memory failure; every element then has either its old list (it was
// not reached) or its whole new one (it was), never a part of either.
TEST_F(SavedDocumentTest, OutOfMemoryWhileConvertingLeavesNoHalfConvertedElement) {
  ASSERT_NO_FATAL_FAILURE(makeSource(kConvertedPage));
  const std::vector<std::string> old = attribute_lists(*source_->document());
  const std::string path = (folder_ / "dropped.kw").string();
  write(path, changed_rules_file(save(*source_)));

  // The saved document read with its stored rules, ready for conversion.
  auto read = [&]() {
    std::unique_ptr<FileStream> stream(open_versioned_file(path.c_str(), kSavedDocumentType, kSavedDocumentRelease,
                                                           kSavedDocumentVersion, kSavedDocumentVersion,
                                                           kSavedDocumentMachine, true));
    std::unique_ptr<Document> document;
    EXPECT_TRUE(catch_frame([&] {
      RulesIdentifier stored;
      DisplayOptionsHeader header;
      read_saved_document_prefix(*stream, stored, header);
      document.reset(Document::withRules(source_->document()->rules()));
      document->setAuxObject(new FormatValueFactory);
      document->readStoredRules(*stream);
    }));
    return document;
  };
  auto convert = [](Document& document) {
    AppFail* failed = nullptr;
    catch_frame([&] { RulesConverter(document).run(); }, [&] { failed = detach_pending_failure(); });
    return failed;
  };

  std::unique_ptr<Document> whole = read();
  ASSERT_NE(whole, nullptr);
  ASSERT_EQ(convert(*whole), nullptr);
  const std::vector<std::string> converted = attribute_lists(*whole);
  ASSERT_EQ(converted.size(), old.size());
  ASSERT_NE(converted, old);

  int fired = 0;
  for (int n = 1; n < 20; ++n) {
    SCOPED_TRACE("failure at list " + std::to_string(n));
    std::unique_ptr<Document> document = read();
    ASSERT_NE(document, nullptr);
    set_converter_failure_at(n);
    AppFail* failed = convert(*document);
    bool hit = converter_failure_fired();
    set_converter_failure_at(0);
    if (!hit) {
      EXPECT_EQ(failed, nullptr);
      EXPECT_EQ(attribute_lists(*document), converted);
      break;
    }
    ++fired;
    EXPECT_EQ(failed, &out_of_memory_failure());
    EXPECT_EQ(check_tree(document->root()), "");
    // The lists before the nth are the new ones, the nth and those after
    // it the old ones.
    std::vector<std::string> lists = attribute_lists(*document);
    ASSERT_EQ(lists.size(), old.size());
    for (size_t i = 0; i < lists.size(); ++i)
      EXPECT_EQ(lists[i], static_cast<int>(i) + 1 < n ? converted[i] : old[i]) << "element " << i;
  }
  EXPECT_EQ(fired, static_cast<int>(old.size()));
}

TEST_F(SavedDocumentTest, DifferentDisplayOptionsHeaderIsOneChange) {
  ASSERT_NO_FATAL_FAILURE(makeSource());
  std::string bytes = builder_test::read_file(save(*source_));
  uint32_t length = word_at(bytes, kHeaderSize);
  bytes[kHeaderSize + 4 + length] ^= 0x01;  // the header's creation time
  std::string path = (folder_ / "options.kw").string();
  write(path, bytes);
  ASSERT_EQ(open(path), nullptr) << builder_test::all_alerts();
  ASSERT_NE(opened_, nullptr);
  EXPECT_EQ(opened_->changeCount(), 1);
}

TEST_F(SavedDocumentTest, DamagedFilesOpenNoWindow) {
  ASSERT_NO_FATAL_FAILURE(makeSource());
  std::string bytes = builder_test::read_file(save(*source_));
  uint32_t length = word_at(bytes, kHeaderSize);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"ends inside the options header", bytes.substr(0, kHeaderSize + 4 + length + 10)},
      {"ends inside the window part", bytes.substr(0, bytes.size() - 10)},
      {"bytes after the window part", bytes + "extra"},
      {"identifier longer than the file", bytes.substr(0, kHeaderSize) + std::string("\xFF\xFF\x00\x00", 4)},
  };
  for (const Case& c : cases) {
    std::string path = (folder_ / "damaged.kw").string();
    write(path, c.bytes);
    AppFail* failed = open(path);
    EXPECT_NE(dynamic_cast<FileFormatError*>(failed), nullptr) << c.what;
    EXPECT_EQ(opened_, nullptr) << c.what;
    if (failed && !failed->isStatic()) delete failed;
  }
}

TEST_F(SavedDocumentTest, ModifiedDisplayOptionsAreSavedFirstAndTheirFailureIsOnlyReported) {
  ASSERT_NO_FATAL_FAILURE(makeSource());
  DisplayOptions* options = source_->displayOptions();
  // Saved beside the document: the modifications are written.
  std::string own = (folder_ / "own.stl").string();
  options->setFileName(own.c_str());
  options->addModifications(2);
  std::string bytes = builder_test::read_file(save(*source_));
  EXPECT_EQ(bytes.substr(0, kHeaderSize), std::string(kHeader, kHeaderSize));
  EXPECT_TRUE(fs::exists(own));
  EXPECT_EQ(options->modificationCount(), 0);
  // A folder that is not there: reported, the document saved all the same.
  builder_test::alerts().clear();
  options->setFileName((folder_ / "no" / "such.stl").c_str());
  options->addModifications(1);
  bytes = builder_test::read_file(save(*source_, "again.kw"));
  EXPECT_EQ(bytes.substr(0, kHeaderSize), std::string(kHeader, kHeaderSize));
  EXPECT_FALSE(builder_test::alerts().empty());
  EXPECT_EQ(options->modificationCount(), 1);
  EXPECT_FALSE(failure_pending());
}

TEST_F(SavedDocumentTest, PlainTextWindowIsItsTextAlone) {
  TextDocView window(new Document(), nullptr);
  CountedString text("first line\rsecond line");
  window.documentRoot()->setText(text);
  std::string path = save(window, "notes.txt", ObjectStream::WriteText);
  EXPECT_EQ(builder_test::read_file(path), "first line\r\nsecond line");
  // Opened again it is a text window with the same text.
  ASSERT_EQ(open(path), nullptr);
  ASSERT_NE(opened_, nullptr);
  EXPECT_FALSE(opened_->hasRules());
  const CountedString& back = opened_->documentRoot()->text();
  EXPECT_EQ(std::string(back.data(), back.length()), "first line\rsecond line");
}

TEST_F(SavedDocumentTest, PathsThatAreNoFileFailWithTheFileError) {
  for (const std::string& path : {std::string(), (folder_ / "missing.kw").string()}) {
    AppFail* failed = open(path);
    ASSERT_NE(failed, nullptr) << path;
    EXPECT_NE(dynamic_cast<FileError*>(failed), nullptr) << path;
    EXPECT_EQ(dynamic_cast<FileFormatError*>(failed), nullptr) << path;
    EXPECT_EQ(opened_, nullptr);
    if (!failed->isStatic()) delete failed;
  }
}

TEST_F(SavedDocumentTest, NewWithoutArgumentIsAnUntitledHtmlDocument) {
  setrc("rules_file", "qvapp4.qvr");
  HtmlNewCommand command(288, nullptr);
  CommandRequest request(288);
  ASSERT_TRUE(catch_frame([&] {
    command.readArguments(request);
    command.doIt();
  })) << builder_test::all_alerts();
  opened_ = command.window();
  ASSERT_NE(opened_, nullptr);
  EXPECT_EQ(command.rulesFile(), "qvapp4.qvr");
  EXPECT_NE(dynamic_cast<HtmlView*>(opened_), nullptr);
  EXPECT_TRUE(opened_->hasRules());
  EXPECT_NE(opened_->document()->checkingMode(), 0);
  EXPECT_STRNE(opened_->title(), "");
  EXPECT_EQ(command.makeMacroString(), "(new \"qvapp4.qvr\")");
}

}  // namespace
