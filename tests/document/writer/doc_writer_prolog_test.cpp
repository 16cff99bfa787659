// The prolog: the generated SGML declaration byte for byte, the document
// type declaration's forms and the entity declarations.
#include "doc_writer_fixture.h"

#include "sgml/name_dictionary.h"
#include "sgml/sgml_declaration.h"

namespace writertest {
namespace {

class WriterPrologTest : public WriterTest {
 protected:
  // The prolog alone (an empty root content writes nothing after it).
  std::string prolog(uint16_t flags, int line_ends = 1, const SgmlDeclaration* declaration = nullptr) {
    // Content is appended to the root, so a second call in the same test writes "xx" and leaves
    // one "x" at the end of its result. A test that compares the whole text needs a new root for
    // each call; one that searches for a part does not.
    content({"x"});
    WriterDocument doc = document();
    doc.declaration = declaration;
    DocWriter writer(doc);
    writer.setPrologFlags(flags);
    writer.setLineEnds(line_ends);
    std::string out = run(writer);
    // The "x" marks where the prolog ends. It is checked before it is cut off, so a writer that
    // adds something after the content is noticed.
    EXPECT_EQ(out.substr(out.size() - 1), "x");
    return out.substr(0, out.size() - 1);
  }
};

// Expected text for line end mode 1, where RE is 10 and RS is 127. Blanks that pad the keywords
// and the line ends inside the quoted BASESET texts are part of the comparison.
const char* const kDefaultDeclarationUnix =
    "<!SGML \"ISO 8879:1986\"\n"
    "\tCHARSET\n"
    "\t\tBASESET \"ISO 646-1983//CHARSET International Reference Version (IRV)\n"
    "         //ESC 2/5 4/0\"\n"
    "\t\tDESCSET\n"
    "\t\t\t0\t9\tUNUSED\n"
    "\t\t\t9\t2\t9\n"
    "\t\t\t11\t2\tUNUSED\n"
    "\t\t\t13\t1\t13\n"
    "\t\t\t14\t18\tUNUSED\n"
    "\t\t\t32\t95\t32\n"
    "\t\t\t127\t1\tUNUSED\n"
    "\t\tBASESET \"ISO Registration Number 109//CHARSET\n"
    "          ECMA-94 Right Part of Latin Alphabet Nr. 3//ESC 2/13 4/3\"\n"
    "\t\tDESCSET\n"
    "\t\t\t128\t32\tUNUSED\n"
    "\t\t\t160\t5\t32\n"
    "\t\t\t165\t1\tUNUSED\n"
    "\t\t\t166\t88\t38\n"
    "\t\t\t254\t1\t127\n"
    "\t\t\t255\t1\tUNUSED\n"
    "\tCAPACITY PUBLIC\n"
    "\t\t\"ISO 8879-1986//CAPACITY Reference//EN\"\n"
    "\tSCOPE DOCUMENT\n"
    "\tSYNTAX\n"
    "\t\tSHUNCHAR\tNONE\n"
    "\t\tBASESET  \"ISO 646-1983//CHARSET International Reference Version (IRV)\n"
    "         //ESC 2/5 4/0\"\n"
    "\t\tDESCSET\n"
    "\t\t\t\t\t\t0\t128\t0\n"
    "\t\tFUNCTION\n"
    "\t\t\tRE   \t10\n"
    "\t\t\tRS   \t127\n"
    "\t\t\tSPACE\t32\n"
    "\t\tNAMING\n"
    "\t\t\tLCNMSTRT\t\"\"\n"
    "\t\t\tUCNMSTRT\t\"\"\n"
    "\t\t\tLCNMCHAR\t\"-.\"\n"
    "\t\t\tUCNMCHAR\t\"-.\"\n"
    "\t\t\tNAMECASE\n"
    "\t\t\t\tGENERAL\tYES\n"
    "\t\t\t\tENTITY\tNO\n"
    "\t\tDELIM\n"
    "\t\t\tGENERAL \tSGMLREF\n"
    "\t\t\tSHORTREF\tSGMLREF\n"
    "\t\tNAMES   \tSGMLREF\n"
    "\t\tQUANTITY\tSGMLREF\n"
    "\tFEATURES\n"
    "\t\tMINIMIZE\n"
    "\t\t\tDATATAG  \tNO\n"
    "\t\t\tOMITTAG  \tNO\n"
    "\t\t\tRANK    \tNO\n"
    "\t\t\tSHORTTAG\tNO\n"
    "\t\tLINK\n"
    "\t\t\tSIMPLE  \tNO\n"
    "\t\t\tIMPLICIT\tNO\n"
    "\t\t\tEXPLICIT\tNO\n"
    "\t\tOTHER\n"
    "\t\t\tCONCUR\tNO\n"
    "\t\t\tSUBDOC\tNO\n"
    "\t\t\tFORMAL\tNO\n"
    "\tAPPINFO\tNONE\n"
    ">\n";

TEST_F(WriterPrologTest, GeneratedSgmlDeclarationIsByteExact) {
  EXPECT_EQ(prolog(prolog_flag::kSgmlDeclaration), kDefaultDeclarationUnix);
}

// The mode sets both the line ends of the text and the codes it declares. Mode 3 ends lines with
// CR LF and gives RE 13 and RS 10; mode 2 ends them with CR alone, gives RE 13 and leaves RS at
// 127.
TEST_F(WriterPrologTest, LineEndModeChoosesReAndRs) {
  std::string msdos = prolog(prolog_flag::kSgmlDeclaration, 3);
  EXPECT_NE(msdos.find("\t\t\tRE   \t13\r\n\t\t\tRS   \t10\r\n"), std::string::npos);
  std::string mac = prolog(prolog_flag::kSgmlDeclaration, 2);
  EXPECT_NE(mac.find("\t\t\tRE   \t13\r\t\t\tRS   \t127\r"), std::string::npos);
}

// Changes fields of the default record and looks for the line each one yields. The lines are
// searched with their neighbouring line ends, so a wrong indent or an extra line between them
// fails.
TEST_F(WriterPrologTest, DeclarationSettingsShowInTheGeneratedText) {
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
  record.scope = 1;
  record.namecaseGeneral = 0;
  record.namecaseEntity = 1;
  record.shortref = 1;
  // Under QUANTITY just the two changed values are expected, ATTCNT before NAMELEN although they
  // are set the other way round here.
  record.quantity(Quantity::NAMELEN) = 72;
  record.quantity(Quantity::ATTCNT) = 100;
  record.omittag = 1;
  record.explicitLink = 1;
  // A count is written after the YES of its feature: 2 for EXPLICIT, 99 for SUBDOC.
  record.explicitCount = 2;
  record.subdoc = 1;
  record.subdocCount = 99;
  SgmlDeclaration declaration;
  declaration.setDeclaration(record, StringSpace());
  std::string text = prolog(prolog_flag::kSgmlDeclaration, 1, &declaration);
  for (const char* line :
       {"\n\tSCOPE INSTANCE\n", "\n\t\t\t\tGENERAL\tNO\n\t\t\t\tENTITY\tYES\n",
        "\n\t\t\tSHORTREF\tNONE\n",
        "\n\t\tQUANTITY\tSGMLREF\n\t\t\tATTCNT\t100\n\t\t\tNAMELEN\t72\n\tFEATURES\n",
        "\n\t\t\tOMITTAG  \tYES\n", "\n\t\t\tEXPLICIT\tYES\t2\n", "\n\t\t\tSUBDOC\tYES\t99\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// A stored text wins over the record: nothing is generated from the fields, and a line end is
// added before the document type declaration follows.
TEST_F(WriterPrologTest, DeclarationKeptAsReadIsWrittenUnchanged) {
  SgmlDeclaration declaration;
  declaration.setDeclaration(SgmlDeclRecord::makeDefault(true), StringSpace());
  declaration.setText("<!SGML \"ISO 8879:1986\" -- own -->");
  EXPECT_EQ(prolog(prolog_flag::kSgmlDeclaration | prolog_flag::kDoctype, 1, &declaration),
            "<!SGML \"ISO 8879:1986\" -- own -->\n"
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n");
}

// An empty identifier counts as a missing one, and with neither the keyword is dropped but the
// blank before ">" stays. A system identifier that contains a double quote is put in single
// quotes.
TEST_F(WriterPrologTest, DoctypeExternalIdentifierForms) {
  struct Case {
    const char* public_id;
    const char* system_id;
    const char* expected;
  } cases[] = {
      {"-//P//EN", "s.dtd", "<!DOCTYPE HTML PUBLIC \"-//P//EN\" \"s.dtd\">\n"},
      {"-//P//EN", nullptr, "<!DOCTYPE HTML PUBLIC \"-//P//EN\">\n"},
      {nullptr, "s.dtd", "<!DOCTYPE HTML SYSTEM \"s.dtd\">\n"},
      {nullptr, "say\"s.dtd", "<!DOCTYPE HTML SYSTEM 'say\"s.dtd'>\n"},
      {"", "", "<!DOCTYPE HTML >\n"},
      {nullptr, nullptr, "<!DOCTYPE HTML >\n"},
  };
  for (const Case& c : cases) {
    public_id_ = c.public_id;
    system_id_ = c.system_id;
    // The helper appends to the root, so each case starts from a new one to get its prolog alone.
    root_->destroyTree();
    root_ = new RootNode();
    EXPECT_EQ(prolog(prolog_flag::kDoctype), c.expected);
  }
}

// Without rules the flags have no effect, and just the content is written.
TEST_F(WriterPrologTest, NoPrologWithoutRules) {
  content({"x"});
  WriterDocument doc = document();
  doc.rules = nullptr;
  DocWriter writer(doc);
  writer.setPrologFlags(prolog_flag::kDoctype | prolog_flag::kSgmlDeclaration);
  EXPECT_EQ(run(writer), "x");
}

// Parameter entities come first, then a blank line, then the general entities. Both groups sit in
// the internal subset, whose brackets appear because there is something to declare.
TEST_F(WriterPrologTest, ParameterAndGeneralEntityDeclarations) {
  // The value is a set of status bits, and the expected text shows which keyword wins. 0x10 with
  // 0x01 gives "IGNORE TEMP", 0x04 with 0x08 gives "CDATA", and 0x02 gives "INCLUDE" if it stands
  // alone.
  struct Status {
    const char* name;
    int32_t value;
  } statuses[] = {
      {"a", 0x02 | 0x01},  // INCLUDE TEMP: TEMP alone
      {"b", 0x10 | 0x01},  // IGNORE TEMP
      {"c", 0x04 | 0x08},  // CDATA before RCDATA
      {"d", 0x08},
      {"e", 0x02},
  };
  for (const Status& s : statuses) parameters_.setText(parameters_.declare(s.name), nullptr, nullptr, s.value);
  // Has no status bits, so its own text is written, in single quotes because it contains double
  // ones, with the comment after it.
  parameters_.setText(parameters_.declare("f"), "note", "text \"q\"", 0);

  auto define = [&](const char* name, int kind, const char* text, const char* comment = "") {
    entities_.defineInternal(entities_.declare(name), kind, comment, text);
  };
  define("plain", EntityTable::Text, "it's");
  define("quoted", EntityTable::Cdata, "say \"hi\"");
  // With both kinds of quotes in the text no delimiter fits as it is, so double quotes are used
  // and the inner ones become "&#34;".
  define("both", EntityTable::Sdata, "\"x\" it's", "c");
  define("pi", EntityTable::ProcessingInstruction, "php");
  entities_.defineExternalData(entities_.declare("fig"), EntityTable::Ndata, "", nullptr, "fig.gif",
                               "GIF");
  entities_.defineExternal(entities_.declare("chap"), EntityTable::Subdoc, "", "-//C//EN", "c.sgm");
  // An external entity with neither identifier still needs one to be well formed and gets an empty
  // SYSTEM.
  entities_.defineExternal(entities_.declare("bare"), EntityTable::External, "", nullptr, nullptr);
  // Declared but never defined, so no declaration is expected for it.
  entities_.declare("undefined");
  // The table's own order (by name) is the order of the declarations.

  EXPECT_EQ(prolog(prolog_flag::kDoctype),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\n"
            "[\n"
            "<!ENTITY % a \"TEMP\">\n"
            "<!ENTITY % b \"IGNORE TEMP\">\n"
            "<!ENTITY % c \"CDATA\">\n"
            "<!ENTITY % d \"RCDATA\">\n"
            "<!ENTITY % e \"INCLUDE\">\n"
            "<!ENTITY % f 'text \"q\"' --note-->\n"
            "\n"
            "<!ENTITY bare SYSTEM \"\">\n"
            "<!ENTITY both SDATA \"&#34;x&#34; it's\" --c-->\n"
            "<!ENTITY chap PUBLIC \"-//C//EN\" \"c.sgm\" SUBDOC>\n"
            "<!ENTITY fig SYSTEM \"fig.gif\" NDATA GIF>\n"
            "<!ENTITY pi PI \"php\">\n"
            "<!ENTITY plain \"it's\">\n"
            "<!ENTITY quoted CDATA 'say \"hi\"'>\n"
            "]>\n");
}

}  // namespace
}  // namespace writertest
