// Private to the rules checker's files: a scope that puts the AND-group
// stack back as it found it unless told to keep the changes.
#pragma once

template <class Stack>
class GroupStackSave {
 public:
  explicit GroupStackSave(Stack& stack) : stack_(stack), saved_(stack) {}
  ~GroupStackSave() {
    if (!kept_) stack_ = saved_;
  }
  GroupStackSave(const GroupStackSave&) = delete;
  GroupStackSave& operator=(const GroupStackSave&) = delete;
  void keep() { kept_ = true; }

 private:
  Stack& stack_;
  Stack saved_;
  bool kept_ = false;
};
