// Conversations between two instances of this process: what the server's
// call-back is asked and answers, synchronous and asynchronous
// transactions, advise links, time-outs, partners that go away or break
// the frame rules, and peers of another user.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>

#include "dde_test_support.h"
#include "platform/dde/ddeml.h"
#include "platform/dde/folder.h"
#include "platform/dde/frames.h"
#include "platform/dde/local_socket.h"
#include "platform/event_source.h"

namespace {

namespace dde = win::dde;

// A server on "Svc" serving the topics "PIO" and "data", recording what it
// is asked.
class ConversationTest : public dde_test::RuntimeFolderTest {
 protected:
  // Client and server live in the same process, so a client that blocks for an answer must let the
  // server run meanwhile. The wait step does that by running the event source; without it a
  // synchronous transaction can only time out.
  void SetUp() override {
    RuntimeFolderTest::SetUp();
    dde::set_wait_step(dde::wait_on_event_source);
    server_ = std::make_unique<dde::Instance>([this](const dde::Transaction& t) { return serve(t); });
    // Registered before any test connects, since a connect to a service nobody serves returns 0.
    ASSERT_TRUE(server_->register_service("Svc"));
    client_ = std::make_unique<dde::Instance>([this](const dde::Transaction& t) {
      client_seen_.push_back(t);
      return dde::Answer{};
    });
  }
  // The instances go first, while the folder and the recording vectors still exist. Left to the
  // destructor, the vectors, declared later, would be destroyed before the instances whose
  // call-backs write into them. The wait step is global and is reset so that it does not leak into
  // another test.
  void TearDown() override {
    client_.reset();
    server_.reset();
    dde::set_wait_step(nullptr);
    RuntimeFolderTest::TearDown();
  }

  // Records the transaction before answering, so refused ones are counted by seen() as well. A
  // type without a case, such as Poke, gets a default answer, which the client sees as not
  // processed.
  dde::Answer serve(const dde::Transaction& t) {
    server_seen_.push_back(t);
    dde::Answer a;
    switch (t.type) {
      // An exact comparison, so "pio" is refused here although service names match without case.
      case dde::Xtyp::Connect: a.accept = t.topic == "PIO" || t.topic == "data"; break;
      // Gives the same pair whichever service was asked for, so duplicates have to be merged by
      // the asking side.
      case dde::Xtyp::WildConnect: a.pairs = {{"Svc", "exec"}}; break;
      case dde::Xtyp::AdvStart: a.accept = t.item == "PIO"; break;
      // Without the acknowledge bit the client's transaction fails with NotProcessed; the data
      // "refuse" lets a test choose that.
      case dde::Xtyp::Execute: a.flags = t.data == "refuse" ? 0 : dde::kAckBit; break;
      case dde::Xtyp::Request:
      case dde::Xtyp::AdvReq:
        // The answer repeats the item and topic as they arrived, so a test can tell which spelling
        // was sent and which request was answered. The item "none" leaves the data unset, which
        // fails the request.
        if (t.item != "none") a.data = "answer to " + t.item + " on " + t.topic;
        break;
      default: break;
    }
    return a;
  }
  // Lets the event source deliver until `done` (up to two seconds).
  template <typename Done>
  bool pump_until(Done done) {
    // Waits in slices of 20 ms so that `done` is looked at often. A condition that is never true
    // makes this run for the full two seconds, which is how a test gives unwanted messages time to
    // arrive.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < end) dde::wait_on_event_source(-1, 20);
    return done();
  }
  // Counts over the whole test, as the record is not cleared between steps.
  int seen(dde::Xtyp type) const {
    return static_cast<int>(std::count_if(server_seen_.begin(), server_seen_.end(),
                                          [&](const dde::Transaction& t) { return t.type == type; }));
  }

  std::unique_ptr<dde::Instance> server_;
  std::unique_ptr<dde::Instance> client_;
  std::vector<dde::Transaction> server_seen_;
  std::vector<dde::Transaction> client_seen_;
};

TEST_F(ConversationTest, ConnectByNameWithoutCaseOnlyToServedTopics) {
  EXPECT_EQ(client_->connect("sVC", "pio"), 0u) << "the call-back judges the topic as given";
  dde::Conv conv = client_->connect("sVC", "PIO");
  ASSERT_NE(conv, 0u);
  EXPECT_EQ(client_->topic_of(conv), "PIO");
  // One confirmation for two attempts: the refused "pio" was not confirmed.
  EXPECT_EQ(seen(dde::Xtyp::ConnectConfirm), 1);
  EXPECT_EQ(client_->connect("Svc", "other"), 0u);
  EXPECT_EQ(client_->last_error(), dde::DdeError::NoConvEstablished);
  EXPECT_EQ(client_->connect("Nobody", "PIO"), 0u);
  // An instance never reaches its own service.
  EXPECT_EQ(server_->connect("Svc", "PIO"), 0u);
}

TEST_F(ConversationTest, SynchronousTransactionsCarryTheAnswers) {
  dde::Conv conv = client_->connect("Svc", "data");
  ASSERT_NE(conv, 0u);
  struct Case {
    dde::Xtyp type;
    const char* item;
    // No value means the transaction carries no data, as a request does; the views point at string
    // literals and outlive the loop.
    std::optional<std::string_view> data;
    bool ok;
    uint16_t flags;
    std::optional<std::string> answer;
  } cases[] = {
      {dde::Xtyp::Execute, "", "(+ 1 2) \xE9", true, dde::kAckBit, std::nullopt},
      {dde::Xtyp::Execute, "", "refuse", false, 0, std::nullopt},
      {dde::Xtyp::Request, "path \xE9", std::nullopt, true, 0, "answer to path \xE9 on data"},
      {dde::Xtyp::Request, "none", std::nullopt, false, 0, std::nullopt},
      {dde::Xtyp::Poke, "item", "value", false, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    // The rows share one conversation, so a refused transaction must leave it usable for the next
    // row.
    dde::Result r = client_->transact(conv, c.type, c.item, c.data, 2000);
    EXPECT_EQ(r.ok, c.ok) << c.item;
    EXPECT_EQ(r.flags, c.flags) << c.item;
    EXPECT_EQ(r.data, c.answer) << c.item;
    if (!c.ok) {
      EXPECT_EQ(client_->last_error(), dde::DdeError::NotProcessed) << c.item;
    }
  }
  // The code page 1252 text crossed the wire as UTF-8 and came back.
  EXPECT_EQ(server_seen_[2].data, "(+ 1 2) \xE9");
  // A time limit of 0 is refused as a bad parameter and does not mean "do not wait";
  // transact_async is the call that returns without the answer.
  EXPECT_EQ(client_->transact(conv, dde::Xtyp::Execute, "", "x", 0).ok, false);
  EXPECT_EQ(client_->last_error(), dde::DdeError::InvalidParameter);
}

TEST_F(ConversationTest, AdviseLinksReachOnlyTheAdvisedItem) {
  dde::Conv conv = client_->connect("Svc", "PIO");
  ASSERT_NE(conv, 0u);
  // The server accepts an advise start only for "PIO", so no link on "other" exists when it is
  // posted below.
  EXPECT_FALSE(client_->transact(conv, dde::Xtyp::AdvStart, "other", std::nullopt, 2000).ok);
  dde::Result r = client_->transact(conv, dde::Xtyp::AdvStart, "PIO", std::nullopt, 2000);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.flags, dde::kAckBit);
  // Topic and item match the link without case. The client gets the item as posted, "Pio", while
  // the topic keeps the conversation's spelling, hence "answer to Pio on PIO".
  server_->post_advise("pio", "Pio");
  server_->post_advise("PIO", "other");
  ASSERT_TRUE(pump_until([&] { return !client_seen_.empty(); }));
  EXPECT_EQ(client_seen_[0].type, dde::Xtyp::AdvData);
  EXPECT_EQ(client_seen_[0].item, "Pio");
  EXPECT_EQ(client_seen_[0].data, "answer to Pio on PIO");
  EXPECT_TRUE(client_->transact(conv, dde::Xtyp::AdvStop, "PIO", std::nullopt, 2000).ok);
  server_->post_advise("PIO", "PIO");
  // Runs the full two seconds, so that data sent wrongly after the stop, or for "other", would
  // have arrived. Only then does a count of 1 prove that nothing more came.
  pump_until([] { return false; });
  EXPECT_EQ(client_seen_.size(), 1u);
}

TEST_F(ConversationTest, CompletionsArriveThroughTheCallBack) {
  std::vector<std::pair<dde::Transaction, uintptr_t>> done;
  // The call-back needs the instance that is still being constructed, so it goes through a
  // pointer, set before the first transaction can complete.
  dde::Instance* self = nullptr;
  dde::Instance client([&](const dde::Transaction& t) {
    // The user value is read inside the call-back, where the completed transaction's id must still
    // be known to the instance. The transaction is copied, since the test looks at it after the
    // call-back has returned.
    if (t.type == dde::Xtyp::XactComplete) done.emplace_back(t, self->user_value(t.conv, t.id));
    return dde::Answer{};
  });
  self = &client;
  dde::Conv conv = client.connect("Svc", "data");
  ASSERT_NE(conv, 0u);
  uint32_t request = client.transact_async(conv, dde::Xtyp::Request, "a", std::nullopt);
  uint32_t execute = client.transact_async(conv, dde::Xtyp::Execute, "", "go");
  // Attached after the start but before the pump delivers completions. The execute gets no value
  // and so reads back 0.
  ASSERT_TRUE(client.set_user_value(conv, request, 1));
  ASSERT_TRUE(pump_until([&] { return done.size() == 2; }));
  // Completions are expected in the order the transactions were started.
  EXPECT_EQ(done[0].first.id, request);
  EXPECT_EQ(done[0].first.data, "answer to a on data");
  EXPECT_EQ(done[0].second, 1u);
  EXPECT_EQ(done[1].first.id, execute);
  EXPECT_EQ(done[1].first.flags, dde::kAckBit);
  EXPECT_EQ(done[1].second, 0u);
}

TEST_F(ConversationTest, WaitingOnItsOwnSocketALocalServerTimesOut) {
  dde::Conv conv = client_->connect("Svc", "data");
  ASSERT_NE(conv, 0u);
  dde::set_wait_step(nullptr);  // as in batch mode: nothing else is served
  // The server shares this thread and is not run during the wait, so the 50 ms pass without an
  // answer. The error depends on the type: ExecAckTimeout for an execute, DataAckTimeout for a
  // request.
  EXPECT_FALSE(client_->transact(conv, dde::Xtyp::Execute, "", "x", 50).ok);
  EXPECT_EQ(client_->last_error(), dde::DdeError::ExecAckTimeout);
  EXPECT_FALSE(client_->transact(conv, dde::Xtyp::Request, "a", std::nullopt, 50).ok);
  EXPECT_EQ(client_->last_error(), dde::DdeError::DataAckTimeout);
  // The late answers are dropped; the conversation goes on.
  dde::set_wait_step(dde::wait_on_event_source);
  // The server still has "x" and "a" to read before "b". The result must be the answer to "b", so
  // a late answer to "a" must not be taken for it.
  EXPECT_EQ(client_->transact(conv, dde::Xtyp::Request, "b", std::nullopt, 2000).data,
            "answer to b on data");
}

TEST_F(ConversationTest, EitherSideEndingTellsTheOther) {
  dde::Conv conv = client_->connect("Svc", "data");
  ASSERT_NE(conv, 0u);
  // Each side has its own handle. The server's is read from the last thing it was asked, which
  // belongs to the connect just made.
  dde::Conv served = server_seen_.back().conv;
  ASSERT_TRUE(server_->disconnect(served));
  ASSERT_TRUE(pump_until([&] { return !client_seen_.empty(); }));
  EXPECT_EQ(client_seen_[0].type, dde::Xtyp::Disconnect);
  EXPECT_EQ(client_seen_[0].conv, conv);
  EXPECT_FALSE(client_->connected(conv));
  // An ended conversation's handle is a bad parameter at once, not a time-out.
  EXPECT_FALSE(client_->transact(conv, dde::Xtyp::Execute, "", "x", 500).ok);
  EXPECT_EQ(client_->last_error(), dde::DdeError::InvalidParameter);

  conv = client_->connect("Svc", "data");
  dde::Conv second = server_seen_.back().conv;
  ASSERT_TRUE(client_->disconnect(conv));
  // The count covers the whole test, so exactly 1 also shows that the server was not told of the
  // disconnect it made itself above.
  ASSERT_TRUE(pump_until([&] { return seen(dde::Xtyp::Disconnect) == 1; }));
  EXPECT_EQ(server_seen_.back().conv, second);
  // The handle of an ended conversation is not given to the next one.
  EXPECT_NE(second, served);
}

TEST_F(ConversationTest, WildcardAsksEveryServer) {
  dde::Instance other([](const dde::Transaction& t) {
    dde::Answer a;
    // Answers whatever service is asked for, so this instance is kept out of the "svc" search only
    // by its registered name.
    if (t.type == dde::Xtyp::WildConnect) a.pairs = {{"Other", "one"}, {"Other", "two"}};
    return a;
  });
  ASSERT_TRUE(other.register_service("Other"));
  // The server's second service answers the same pair: listed once.
  ASSERT_TRUE(server_->register_service("Svc2"));
  // The service matches without case and the empty topic stands for any.
  std::vector<dde::NamePair> pairs = client_->wild_connect("svc", "");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].service, "Svc");
  EXPECT_EQ(pairs[0].topic, "exec");
  // An empty service asks both instances: one pair from the server, two from `other`, 3 in all.
  EXPECT_EQ(client_->wild_connect("", "").size(), 3u);
}

TEST_F(ConversationTest, BrokenFramesEndTheConversation) {
  dde::Conv conv = client_->connect("Svc", "data");
  ASSERT_NE(conv, 0u);
  // The socket is named after the service and the process id of its server, which here is this
  // process.
  std::string path = folder() + "/Svc." + std::to_string(getpid());
  struct Case {
    const char* what;
    // Lengths are little-endian and the strings hold zero bytes, so their sizes are given. 01 00
    // 10 00 is 0x00100001, one byte over 1 MiB. The second frame has a right length, 7, and only
    // its type is wrong. The third is well formed but comes before any connect.
    std::string bytes;
  } cases[] = {
      {"length over 1 MiB", std::string("\x01\x00\x10\x00\x06", 5)},
      {"unknown type", std::string("\x07\x00\x00\x00\x30\x00\x00\x00\x00\x00\x00", 11)},
      {"execute before connect", dde::encode_frame({dde::FrameType::Execute, 1, "", "x"})},
  };
  for (const Case& c : cases) {
    int fd = dde::connect_local(path);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(dde::write_all(fd, c.bytes, 1000));
    // The server closes: the read ends.
    char byte;
    // Must not block, because the server that has to close the socket runs in this thread, inside
    // the pump. recv gives -1 while nothing has come and 0 once the other end has closed.
    bool closed = pump_until([&] { return recv(fd, &byte, 1, MSG_DONTWAIT) == 0; });
    EXPECT_TRUE(closed) << c.what;
    close(fd);
  }
  // The early execute never got as far as the call-back.
  EXPECT_EQ(seen(dde::Xtyp::Execute), 0);
  // The honest conversation is untouched.
  EXPECT_TRUE(client_->transact(conv, dde::Xtyp::Execute, "", "x", 2000).ok);
}

TEST_F(ConversationTest, AnotherProcessRegisteringIsTold) {
  // The watch starts before the fork, so that the child cannot register unseen.
  ASSERT_TRUE(server_->watch_registrations());
  pid_t child = fork();
  if (child == 0) {
    dde::listen_local(folder() + "/G42App." + std::to_string(getpid()));
    // Keeps the two registrations apart, so that the second has to be noticed by a watch that has
    // already reported once.
    usleep(300 * 1000);
    dde::listen_local(folder() + "/Later." + std::to_string(getpid()));
    // The child stays alive so that its sockets are those of a running process; the parent kills
    // it.
    pause();
    _exit(0);
  }
  // Each registration is told, not only the first.
  bool told = pump_until([&] { return seen(dde::Xtyp::Register) == 2; });
  // The child is ended before the assertion, which returns from the test on failure and would
  // leave it running.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(told);
  // The service comes without the process id, in the order of registering.
  EXPECT_EQ(server_seen_[server_seen_.size() - 2].service, "G42App");
  EXPECT_EQ(server_seen_.back().service, "Later");
}

// A process of another user reaches neither end: the server drops its
// connection, and a client does not talk to its listener.
TEST(DdePeerCheck, AnotherUserIsRefusedBothWays) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_dde_peer_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The child must be able to create its own socket here. The mode is set by chmod because the
  // umask would narrow the one given at creation.
  chmod(dir.c_str(), 0777);
  std::string ours = (dir / "ours").string();
  std::string theirs = (dir / "theirs").string();
  int listener = dde::listen_local(ours);
  ASSERT_GE(listener, 0);
  // With the file modes open to all, a refusal must come from the check of the peer's user.
  chmod(ours.c_str(), 0666);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    int fd = dde::listen_local(theirs);
    if (fd >= 0) chmod(theirs.c_str(), 0666);
    // A connection as another user: the kernel lets it through, our check must not.
    int mine = dde::connect_local(ours);
    // A plain socket goes round connect_local's own check, so that the accepting side is tested by
    // itself.
    int raw = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is kept back, so the path stays terminated.
    std::strncpy(address.sun_path, ours.c_str(), sizeof address.sun_path - 1);
    // A connect to a listening local socket succeeds once it is queued, before anyone accepts it.
    int reached = connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address);
    char verdict = mine < 0 && reached == 0 ? 'y' : 'n';
    (void)!write(ready[1], &verdict, 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  // Blocks until the child has tried both ways, so its listener is already up when it is tried
  // below.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y') << "the child's client talked to a listener of another user";
  pollfd p {listener, POLLIN, 0};
  // Shows that a connection is waiting, so the -1 from accept_local is a refusal and not an empty
  // queue.
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_EQ(dde::accept_local(listener), -1);
  EXPECT_EQ(dde::connect_local(theirs), -1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(listener);
  std::filesystem::remove_all(dir);
}

}  // namespace
