// The application layers' entity mappers and the export settings reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/headless/entity_mappers.h"
#include "app/headless/export_settings_reader.h"
#include "document/writer/char_entities.h"
#include "document/writer/doc_writer_settings.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"

namespace {

// Checks which bytes the two entity mappers turn into references and what the settings readers
// leave in the shared export settings. The fixture starts a configuration over an empty ini file
// and clears the process-wide settings and the installed mapper before and after each test, so no
// test sees another's values. This helper turns a mapper's null answer, meaning no replacement,
// into "(none)", so that a table row can expect it and a failed comparison can print it.
std::string text(const char* answer) { return answer ? answer : "(none)"; }

class AppWriterTest : public ::testing::Test {
 protected:
  // start() comes last because the reset would drop the configuration it makes.
  void SetUp() override {
    reset_configuration();
    reset_export_settings();
    application_entity_mapper() = nullptr;
    start();
  }
  void TearDown() override {
    reset_configuration();
    std::filesystem::remove_all(dir_);
    reset_export_settings();
    application_entity_mapper() = nullptr;
  }

  // The configuration over one empty file.
  void start() {
    dir_ = std::filesystem::temp_directory_path() / ("qv_app_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "qvapp4.ini") << "";
    // The strings live in a member, so the pointers collected in argv stay good after this method
    // returns.
    args_ = {"qvapp4", "-nvdir", dir_.string(), "-nvconfig", (dir_ / "qvapp4.ini").string()};
    std::vector<char*> argv;
    for (std::string& arg : args_) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args_.size());
    init_configuration("qvapp4", argc, argv.data());
  }

  std::filesystem::path dir_;
  std::vector<std::string> args_;
};

TEST_F(AppWriterTest, ProductMapper) {
  // 147 and 128 are Windows-1252 bytes, so their references carry the Unicode number: 147 gives
  // 8220, not 147. Bytes with the same number in both, such as 215, keep it.
  struct Case {
    unsigned char c;
    const char* mapped;
  } cases[] = {
      {'"', "&quot;"},    {'&', "&amp;"},     {'<', "&lt;"},      {'>', "&gt;"},
      {'a', "(none)"},    {'\'', "(none)"},   {233, "&eacute;"},  {169, "&copy;"},
      {174, "&reg;"},     {215, "&#215;"},    {160, "&#160;"},    {147, "&#8220;"},
      {128, "&#8364;"},   {173, "&#173;"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(product_entity_mapper(c.c)), c.mapped) << int(c.c);
}

TEST_F(AppWriterTest, GeneralMapperFollowsTheSettings) {
  // Each flag frees its own group: 233 needs the first, 215 the second, and the third takes what
  // is left, so 233 with only the last two set becomes a number. The markup characters stay
  // unmapped even with all three on.
  struct Case {
    bool lat1, num, rest;
    unsigned char c;
    const char* mapped;
  } cases[] = {
      {false, false, false, 233, "(none)"}, {true, false, false, 233, "&eacute;"},
      {true, false, false, 215, "(none)"},  {true, true, false, 215, "&times;"},
      {false, true, false, 233, "(none)"},  {false, true, true, 233, "&#233;"},
      {true, true, true, 147, "&#8220;"},   {true, true, true, '&', "(none)"},
      {true, true, true, '<', "(none)"},
  };
  for (const Case& c : cases) {
    ExportSettings& s = export_settings();
    s.convert_to_isolat1 = c.lat1;
    s.convert_to_isonum = c.num;
    s.convert_remainder_to_char_ref = c.rest;
    EXPECT_EQ(text(general_entity_mapper(c.c)), c.mapped) << int(c.c) << c.lat1 << c.num << c.rest;
  }
}

TEST_F(AppWriterTest, InstallingMakesTheMapperEveryWritersOne) {
  install_general_entity_mapper();
  EXPECT_EQ(application_entity_mapper(), &general_entity_mapper);
  install_product_entity_mapper();
  EXPECT_EQ(application_entity_mapper(), &product_entity_mapper);
}

TEST_F(AppWriterTest, DefaultsOfBothLayers) {
  // The ini file is empty, so both readers yield defaults. The general reader must run first,
  // since the product's fills the same object and turns line breaks on.
  read_general_export_settings();
  ExportSettings& s = export_settings();
  EXPECT_FALSE(s.add_line_breaks);
  read_product_export_settings();
  EXPECT_TRUE(s.add_line_breaks);
  EXPECT_TRUE(s.doc_type_dec);
  EXPECT_FALSE(s.sgml_dec);
  EXPECT_EQ(s.max_line_len, 80);
  EXPECT_EQ(s.indent_spaces, 2);
  EXPECT_EQ(s.eol, LineEnds::Unix);  // a Linux text file's line ends
  EXPECT_TRUE(export_list_has(s.list(ExportList::IndentTags), "blockquote"));
  EXPECT_TRUE(export_list_has(s.list(ExportList::NewLineBeforeStartTags), "!--"));
  EXPECT_FALSE(export_list_has(s.list(ExportList::NewLineAfterEndTags), ""));
  EXPECT_FALSE(s.convert_to_isolat1 || s.convert_to_isonum || s.convert_remainder_to_char_ref);
}

TEST_F(AppWriterTest, SettingsReadFromTheConfiguration) {
  setrc("export_add_line_breaks", "no");
  setrc("export_max_line_len", "99999");
  setrc("export_indent_spaces", "40");
  setrc("export_eol", "unix");
  setrc("export_indent_tags", "B");  // a plain key is not read
  setrc("export_indent_tags_0001", "P");
  setrc("export_indent_tags_0002", "LI");
  setrc("export_new_line_after_end_tags_0001", "");
  setrc("export_convert_to_ISOlat1", "yes");
  read_export_settings();
  ExportSettings& s = export_settings();
  EXPECT_FALSE(s.add_line_breaks);
  // Values out of range are cut to the limit, not replaced by the defaults of 80 and 2.
  EXPECT_EQ(s.max_line_len, 65535);
  EXPECT_EQ(s.indent_spaces, 16);
  EXPECT_EQ(s.eol, LineEnds::Unix);
  EXPECT_EQ(s.list_texts[static_cast<int>(ExportList::IndentTags)], "P;LI");
  EXPECT_TRUE(export_list_has(s.list(ExportList::IndentTags), "li"));
  EXPECT_FALSE(export_list_has(s.list(ExportList::IndentTags), "B"));
  EXPECT_TRUE(s.convert_to_isolat1);
  // An unknown word gives MsDos, neither the Unix read before nor the default.
  setrc("export_eol", "VMS");
  read_export_settings();
  EXPECT_EQ(s.eol, LineEnds::MsDos);
}

}  // namespace
