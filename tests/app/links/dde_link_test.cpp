// The program's server and conversations inside this test program: a
// client of platform/dde talks to the server the program starts, and a
// partner server answers the program's own conversations.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "app/links/dde_conversation.h"
#include "app/links/dde_server.h"
#include "app/links/map_editor_link.h"
#include "app/settings/app_settings.h"
#include "commands/html/outside_program_services.h"
#include "app/shell/app_state.h"
#include "application_starter.h"
#include "libpsi/cell.h"
#include "libpsi/srepl.h"
#include "libpsi/util.h"
#include "platform/dde/ddeml.h"

namespace {

namespace dde = win::dde;
namespace fs = std::filesystem;

// The application and the runtime folder serve the whole suite; the server, the client and the
// noted advises are new for each test.
class DdeLinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime() = fs::temp_directory_path() / ("qv_ddelink_" + std::to_string(getpid()));
    fs::remove_all(runtime());
    fs::create_directories(runtime());
    chmod(runtime().c_str(), 0700);
    // Set before the application starts, so that anything reading the variable from then on finds
    // this process's own folder.
    setenv("XDG_RUNTIME_DIR", runtime().c_str(), 1);
    app_test::ApplicationSetup setup;
    setup.name = "ddelink";
    app_test::start_application(setup);
  }
  static void TearDownTestSuite() { fs::remove_all(runtime()); }
  // A static inside a function, handed out by reference: the suite's set-up assigns it, and the
  // tear-down removes the same folder.
  static fs::path& runtime() {
    static fs::path path;
    return path;
  }

  // A fresh server, published as outside batch mode, and a client.
  void SetUp() override {
    // Ends any server still running from before, so that dde_initialize starts anew, now with
    // batch mode off. The editor's state is reset last, because the tests read its flags as raised
    // by their own conversations.
    dde_shutdown();
    set_batch_mode(false);
    dde_initialize();
    image_editor_state() = ImageEditorState();
    client_ = std::make_unique<dde::Instance>([this](const dde::Transaction& t) {
      // Notes each advised block in order of arrival; "?" stands for an advise that came without
      // data.
      if (t.type == dde::Xtyp::AdvData) advised_.push_back(t.data.value_or("?"));
      return dde::Answer{};
    });
  }
  void TearDown() override {
    // The callback writes to advised_, which is declared after client_ and so would be destroyed
    // before it. Dropping the client here keeps it from calling into a vector that is gone.
    client_.reset();
    dde_shutdown();
    set_batch_mode(true);
  }

  // Runs the event source in steps of 20 ms until done() holds, for at most 5 seconds. Use it for
  // what must happen; settle() is for showing that something does not happen, as it waits its full
  // 300 ms.
  template <typename Done>
  bool pump_until(Done done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) dde::wait_on_event_source(-1, 20);
    return done();
  }
  // Lets what is under way arrive.
  void settle() {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) dde::wait_on_event_source(-1, 20);
  }
  // An execute carries its text as data with an empty item; a request is the reverse, an item
  // without data.
  dde::Result execute(dde::Conv conv, const char* text) {
    return client_->transact(conv, dde::Xtyp::Execute, "", text, 5000);
  }
  dde::Result request(dde::Conv conv, const char* item) {
    return client_->transact(conv, dde::Xtyp::Request, item, std::nullopt, 5000);
  }
  // The printed value of a script expression, through "PIO".
  std::string value_of(const char* expression) {
    // Uses a conversation of its own: the execute prints the value, and the request then fetches
    // the last captured output. The result therefore ends in CR LF, which the expected texts must
    // include.
    dde::Conv pio = client_->connect("NVQVAPP4", "PIO");
    execute(pio, expression);
    std::optional<std::string> data = request(pio, "PIO").data;
    client_->disconnect(pio);
    return data.value_or("(none)");
  }

  std::unique_ptr<dde::Instance> client_;
  std::vector<std::string> advised_;
};

TEST_F(DdeLinkTest, TheMainServiceTakesAnyTopicAndTheWildcardListsOnePair) {
  // The server calls itself "NVQVAPP4", so the small letters also show that case does not matter.
  for (const char* topic : {"PIO", "anything", "exec"})
    EXPECT_NE(client_->connect("nvqvapp4", topic), 0u) << topic;
  EXPECT_EQ(client_->connect("nvqv", "G42_MapPing"), 0u);
  EXPECT_FALSE(image_editor_state().terminated);
  // Connecting is itself the message: the flag is raised without any execute or poke. The second
  // service refuses topics it doesn't know, such as the one above.
  EXPECT_NE(client_->connect("NVQV", "g42_appterminating"), 0u);
  EXPECT_TRUE(image_editor_state().terminated);

  // Empty names are wildcards. Although the main service accepts any topic, it lists itself once,
  // under "exec".
  std::vector<dde::NamePair> pairs = client_->wild_connect("", "");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].service, "NVQVAPP4");
  EXPECT_EQ(pairs[0].topic, "exec");

  // A poke is never processed, on either service.
  dde::Conv conv = client_->connect("NVQVAPP4", "PIO");
  dde::Result poked = client_->transact(conv, dde::Xtyp::Poke, "PIO", "(+ 1 2)", 5000);
  EXPECT_FALSE(poked.ok);
  EXPECT_EQ(poked.flags, 0);
}

TEST_F(DdeLinkTest, PioOutputIsAdvisedLineByLineInPiecesOfAtMost1024Bytes) {
  dde::Conv conv = client_->connect("NVQVAPP4", "PIO");
  ASSERT_NE(conv, 0u);
  EXPECT_FALSE(request(conv, "PIO").ok) << "nothing was captured yet";
  EXPECT_FALSE(client_->transact(conv, dde::Xtyp::AdvStart, "other", std::nullopt, 5000).ok);
  // The advise must be running before the execute below, or its output would reach no one. Only
  // the item "PIO" can be advised.
  ASSERT_TRUE(client_->transact(conv, dde::Xtyp::AdvStart, "PIO", std::nullopt, 5000).ok);

  EXPECT_TRUE(execute(conv, "(+ 1 2)").ok);
  // The acknowledgement of an execute does not mean the advise has arrived, hence the wait.
  ASSERT_TRUE(pump_until([&] { return advised_.size() == 1; }));
  EXPECT_EQ(advised_[0], "3\r\n");
  EXPECT_EQ(request(conv, "pio").data, "3\r\n");

  // Output without a line end waits for one.
  srepl_quiet("(display \"partial\")");
  settle();
  EXPECT_EQ(advised_.size(), 1u);
  // The unfinished line is held back from requests too, which still give the last complete output.
  EXPECT_EQ(request(conv, "PIO").data, "3\r\n");
  srepl_quiet("(newline)");
  ASSERT_TRUE(pump_until([&] { return advised_.size() == 2; }));
  EXPECT_EQ(advised_[1], "partial\r\n");

  // A 3000-character string prints as 3002 characters and CR LF.
  advised_.clear();
  EXPECT_TRUE(execute(conv, "(make-string 3000 #\\a)").ok);
  // With its quotes and line end the output is 3004 bytes; two pieces of 1024 hold only 2048, so
  // three are needed.
  ASSERT_TRUE(pump_until([&] { return advised_.size() == 3; }));
  std::string whole;
  for (const std::string& block : advised_) {
    EXPECT_LE(block.size(), 1024u);
    whole += block;
  }
  EXPECT_EQ(whole, "\"" + std::string(3000, 'a') + "\"\r\n");
  // A request gives the last piece only, not the whole output.
  EXPECT_EQ(request(conv, "PIO").data, advised_.back());
}

TEST_F(DdeLinkTest, ExecutesOnOtherTopicsGoToDdeExecute) {
  dde::Conv other = client_->connect("NVQVAPP4", "other");
  // Binding the name to #f counts as unbound, so the execute has no procedure to go to.
  srepl_quiet("(define dde-execute #f)");
  EXPECT_FALSE(execute(other, "hello").ok) << "not acknowledged while unbound";
  srepl_quiet("(define *dde-got* '()) (define (dde-execute c t) (set! *dde-got* (list c t)) #f)");
  EXPECT_TRUE(execute(other, "hello \"you\"").ok) << "acknowledged whatever it answers";
  // Reading the value does not disturb it, since value_of works on the "PIO" topic, where text is
  // evaluated rather than passed to dde-execute. The quotes are escaped because the value is
  // printed as a script string.
  EXPECT_EQ(value_of("*dde-got*"), "(#f \"hello \\\"you\\\"\")\r\n");
}

TEST_F(DdeLinkTest, RequestsWithoutADocumentAnswerEmptyTextsOrNothing) {
  dde::Conv conv = client_->connect("NVQVAPP4", "any");
  // An empty text is still an answer with data, while nullopt means that the request brought none.
  struct Case {
    const char* item;
    std::optional<std::string> data;
  } cases[] = {
      {"document-path", ""},
      {"start-tag TITLE", ""},
      {"start-tag", ""},
      {"PIO", std::nullopt},  // "PIO" answers only on its own topic
      {"other", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(request(conv, c.item).data, c.data) << c.item;
}

// The program's own conversations with a partner of this test.
TEST_F(DdeLinkTest, ScriptConversationsWaitTimeOutAndEndWithTheirPartner) {
  std::vector<dde::Transaction> partner_saw;
  dde::Instance partner([&](const dde::Transaction& t) {
    // Noted before it is answered, so the list also shows what the partner refuses.
    partner_saw.push_back(t);
    dde::Answer a;
    a.accept = t.type == dde::Xtyp::Connect;
    if (t.type == dde::Xtyp::Execute) a.flags = dde::kAckBit;
    if (t.type == dde::Xtyp::Request) a.data = "data of " + t.item;
    return a;
  });
  ASSERT_TRUE(partner.register_service("Partner"));
  DdeConversation* conversation = dde_connect("partner", "t");
  ASSERT_NE(conversation, nullptr);
  // Counted after the connect, so that any growth can only come from the execute that follows.
  std::size_t before = partner_saw.size();

  DdeConversation::ExecuteAnswer timed = conversation->executeAndWait("go", 0);
  EXPECT_TRUE(timed.timedOut);
  EXPECT_FALSE(timed.ok);
  settle();
  EXPECT_EQ(partner_saw.size(), before) << "a zero time-out sends nothing";

  DdeConversation::ExecuteAnswer done = conversation->executeAndWait("go", 5000);
  EXPECT_TRUE(done.ok);
  EXPECT_TRUE(done.acknowledged);
  EXPECT_FALSE(done.busy);

  srepl_quiet("(define *got* #f) (define (got-data c i d) (set! *got* (list i d)) #t)");
  // The procedure receives the conversation, the item and the data, and stores the last two for
  // value_of to read.
  conversation->setRequestProcedure(symbol_value(intern("got-data")));
  EXPECT_TRUE(conversation->requestAndWait("x", 5000).ok);
  EXPECT_EQ(value_of("*got*"), "(\"x\" \"data of x\")\r\n");

  // Both are fetched while the conversation lives; afterwards they serve only as keys for the
  // look-ups, which must find nothing.
  Cell* object = conversation->scriptObject();
  dde::Conv handle = conversation->handle();
  // The handle is the partner's own, taken from the last transaction it saw, because the partner
  // is the side that hangs up.
  partner.disconnect(partner_saw.back().conv);
  ASSERT_TRUE(pump_until([&] { return DdeConversation::find(handle) == nullptr; }));
  EXPECT_EQ(DdeConversation::ofScriptObject(object), nullptr);
}

TEST_F(DdeLinkTest, TheImageEditorRegisteringIsNoted) {
  // The editor registers from a process of its own, so the notice has to cross between processes.
  // The child stays in pause() to keep its service registered and never returns into the test
  // runner.
  pid_t child = fork();
  if (child == 0) {
    dde::Instance editor(nullptr);
    editor.register_service("G42App");
    pause();
    _exit(0);
  }
  // The outcome is checked only after the child has been killed and reaped, so no process is left
  // behind whatever the result.
  bool noted = pump_until([] { return image_editor_state().registered; });
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(noted);
}

// The outside image-map editor: pinged, told to end and handed a file on
// its topics, each conversation ended at once; a file counts as opened
// only when the editor acknowledged it; its program starts with the file
// as one argument.
TEST_F(DdeLinkTest, TheMapEditorLinkPingsHandsOverFilesAndStartsTheProgram) {
  EXPECT_FALSE(map_editor_alive()) << "no editor yet";
  EXPECT_FALSE(open_in_map_editor("/maps/a.gif"));

  std::vector<dde::Transaction> saw;
  bool acknowledge = true;
  dde::Instance editor([&](const dde::Transaction& t) {
    saw.push_back(t);
    dde::Answer a;
    a.accept = t.type == dde::Xtyp::Connect;
    // Read by reference at each poke, so changing the variable below changes the editor's
    // behaviour during the test.
    if (t.type == dde::Xtyp::Poke && acknowledge) a.flags = dde::kAckBit;
    return a;
  });
  ASSERT_TRUE(editor.register_service("G42App"));
  // Lists the connects and pokes in order, leaves out other transactions such as disconnects, and
  // empties the record.
  auto topics_and_pokes = [&] {
    std::vector<std::string> seen;
    for (const dde::Transaction& t : saw) {
      if (t.type == dde::Xtyp::Connect) seen.push_back("connect " + t.topic);
      if (t.type == dde::Xtyp::Poke) seen.push_back("poke " + t.item + " " + t.data.value_or("(none)"));
    }
    saw.clear();
    return seen;
  };

  EXPECT_TRUE(map_editor_alive());
  map_editor_terminate();
  EXPECT_TRUE(open_in_map_editor("/maps/a b.gif"));
  acknowledge = false;
  EXPECT_FALSE(open_in_map_editor("/maps/c.gif")) << "a poke the editor did not take";
  settle();
  // The item of a poke is the two quote characters themselves, not an empty text. The refused file
  // was sent all the same; only the answer differed.
  EXPECT_EQ(topics_and_pokes(),
            (std::vector<std::string>{"connect G42_MapPing", "connect G42_MapTerminate", "connect G42_OpenImageMap",
                                      "poke \"\" /maps/a b.gif", "connect G42_OpenImageMap",
                                      "poke \"\" /maps/c.gif"}));
  EXPECT_EQ(DdeConversation::liveCount(), 0) << "every conversation ended";

  // The services and the program setting are shared by the process, so both are put back below.
  // The checks in between are EXPECTs, which let the test run on to that point.
  OutsideProgramServices saved = outside_program_services();
  std::vector<std::string> started;
  // A static pointer can be used without a capture, which lets the replacement be a lambda with
  // none.
  static std::vector<std::string>* record = nullptr;
  record = &started;
  outside_program_services().startProgramOnFile = [](const std::string& program, const std::string& file) {
    record->push_back(program + "|" + file);
    return true;
  };
  SettingText program = app_settings().map_editor;
  app_settings().map_editor = "/opt/maps/editor";
  EXPECT_TRUE(launch_map_editor_on("/maps/a b.gif"));
  app_settings().map_editor = "";
  EXPECT_FALSE(launch_map_editor_on("/maps/a b.gif")) << "no program set";
  app_settings().map_editor = program;
  outside_program_services() = saved;
  // One entry: the launch without a program started nothing. The bar shows that the file name with
  // its blank arrived whole.
  EXPECT_EQ(started, (std::vector<std::string>{"/opt/maps/editor|/maps/a b.gif"}));
}

}  // namespace
