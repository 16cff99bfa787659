// NullContext: the dispatcher context at the head of the command chain.
//
// Its script command handlers (contexts linked through their own next
// field) are asked first; what they do not take is passed down the rest of
// the chain in a nested dispatch, so every request that reaches the head
// is settled here: handled (the handled marker) or refused with the silent
// cancel failure.
//
// Handlers installed while no dispatcher context exists wait on a
// program-wide list that the first dispatcher context takes over.  The
// handler chains are script objects: each dispatcher context and the
// program-wide list mark them for the collector through registered roots
// (registered once the interpreter runs and a handler is installed).
#pragma once

#include "document/command/command_context.h"

class NullContext : public CommandContext {
 public:
  explicit NullContext(CommandContext* next = nullptr);
  NullContext(const NullContext&) = delete;
  NullContext& operator=(const NullContext&) = delete;
  ~NullContext() override;

  // Marks every handler of the chain.
  void markMe() override;
  EditCommand* commandForRequest(CommandRequest& request) override;
  // The handlers' menus, last handler first, then the own flag.
  void setupMenu() override;
  bool menuNeedsSetup() const override;

  CommandContext* firstHandler() const { return handlers_; }

  // Pushes the handler at the front of the handler chain of `dispatcher`,
  // of the program-wide dispatcher context when null, or of the
  // program-wide list when no dispatcher context exists (taking it out of
  // that chain first); answers the previous first handler.
  static CommandContext* addHandler(CommandContext* handler, NullContext* dispatcher = nullptr);
  static CommandContext* addHandler(NullContext* dispatcher, CommandContext* handler) {
    return addHandler(handler, dispatcher);
  }
  // Unlinks the handler from that chain.
  static void removeHandler(CommandContext* handler, NullContext* dispatcher = nullptr);
  static void removeHandler(NullContext* dispatcher, CommandContext* handler) { removeHandler(handler, dispatcher); }

  // The first dispatcher context made (null when none lives).
  static NullContext* programContext();
  // The handlers waiting for a dispatcher context.
  static CommandContext* pendingHandlers();

 private:
  void registerRoot();

  CommandContext* handlers_ = nullptr;
  bool rootRegistered_ = false;
};
