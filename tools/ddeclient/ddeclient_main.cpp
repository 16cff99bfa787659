// ddeclient [-t MS] SERVICE TOPIC execute TEXT | request ITEM | advise ITEM COUNT
//
// Opens a conversation with a program of this user and runs one
// transaction: an execute prints "ack" or "nack"; a request prints the
// data received; an advise prints each of COUNT advised blocks as it comes.
// Texts on the command line and the output are UTF-8.  Exit code 0 when
// the transaction went through, 1 when it failed or timed out, 2 for a
// wrong command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dde/ddeml.h"
#include "platform/dde/wire_text.h"

namespace dde = win::dde;

namespace {

int usage() {
  std::fputs("usage: ddeclient [-t MS] SERVICE TOPIC execute TEXT | request ITEM | advise ITEM COUNT\n",
             stderr);
  return 2;
}

void print(const std::string& text) {
  std::string out = dde::to_wire(text);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

int fail(const char* what, dde::Instance& instance) {
  std::fprintf(stderr, "ddeclient: %s (error 0x%04X)\n", what,
               static_cast<unsigned>(instance.last_error()));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int timeout = 5000;
  if (args.size() >= 2 && args[0] == "-t") {
    timeout = std::atoi(args[1].c_str());
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 4) return usage();
  const std::string& verb = args[2];
  int advise_count = 0;
  if (verb == "advise") {
    if (args.size() != 5) return usage();
    advise_count = std::atoi(args[4].c_str());
  } else if (args.size() != 4 || (verb != "execute" && verb != "request")) {
    return usage();
  }
  std::string service = dde::from_wire(args[0]);
  std::string topic = dde::from_wire(args[1]);
  std::string operand = dde::from_wire(args[3]);

  int advised = 0;
  dde::Instance instance([&](const dde::Transaction& t) {
    if (t.type == dde::Xtyp::AdvData && t.data) {
      print(*t.data);
      ++advised;
    }
    return dde::Answer{};
  });
  dde::Conv conv = instance.connect(service, topic);
  if (!conv) return fail("no conversation", instance);

  if (verb == "execute") {
    dde::Result r = instance.transact(conv, dde::Xtyp::Execute, "", operand, timeout);
    if (r.ok) return std::puts("ack") < 0;
    dde::DdeError error = instance.last_error();
    if (error != dde::DdeError::NotProcessed) {
      std::fprintf(stderr, "ddeclient: no answer (error 0x%04X)\n", static_cast<unsigned>(error));
      return 1;
    }
    return std::puts("nack") < 0;
  }
  if (verb == "request") {
    dde::Result r = instance.transact(conv, dde::Xtyp::Request, operand, std::nullopt, timeout);
    if (!r.ok || !r.data) return fail("no data", instance);
    print(*r.data);
    return 0;
  }
  dde::Result r = instance.transact(conv, dde::Xtyp::AdvStart, operand, std::nullopt, timeout);
  if (!r.ok) return fail("advise refused", instance);
  // Each block must come within the time-out of the one before.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  while (advised < advise_count && instance.connected(conv)) {
    int before = advised;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return fail("timed out", instance);
    instance.serve(static_cast<int>(left.count()));
    if (advised != before) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  }
  return advised == advise_count ? 0 : 1;
}
