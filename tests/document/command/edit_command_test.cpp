// Edit commands: what a release does with the owned object, the base
// macro form and name.
#include "document/command/edit_command.h"

#include <gtest/gtest.h>

// The owned object of a released command: kept for the document when the
// command was done or redone, deleted with it otherwise; a command whose
// creator keeps it is only marked released.
namespace {

struct Watched : ObjectBase {
  explicit Watched(int* deleted) : deleted(deleted) {}
  ~Watched() override { ++*deleted; }
  int* deleted;
};

TEST(EditCommandRelease, TheOwnedObjectFollowsTheState) {
  struct Case {
    int steps;  // 0 not done, 1 done, 2 undone, 3 redone
    int deleted;
  } cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}};
  for (const Case& c : cases) {
    int deleted = 0;
    auto* command = new EditCommand(5, nullptr);
    command->setOwnedObject(new Watched(&deleted));
    if (c.steps >= 1) command->doIt();
    if (c.steps >= 2) command->undo();
    if (c.steps >= 3) command->redo();
    Watched* kept = c.deleted ? nullptr : static_cast<Watched*>(command->ownedObject());
    command->release();
    EXPECT_EQ(deleted, c.deleted) << c.steps;
    delete kept;
  }
  EditCommand held(5, nullptr);
  held.setDeleteOnRelease(false);
  held.release();
  EXPECT_EQ(held.state(), CommandState::Released);
  EXPECT_STREQ(held.commandName(), "*int-cr12*");
  EXPECT_EQ(held.makeMacroString(), "(*int-cr12*)");
}

}  // namespace
