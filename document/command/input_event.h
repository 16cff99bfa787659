// InputEvent: the program's own record of one user action (a key press, a
// mouse button, a menu or toolbar choice, an activation change, a timer
// tick, an application event).
//
// The command machinery carries it inside a CommandRequest to the command
// that runs; views read it for caret moves and selection drags; scripts
// read its kind as an event symbol.  This layer holds the record, its
// accessors and the key look-up; the toolkit converts window messages into
// events (gui/toolkit/message_input_event.h).  Key downs are resolved to command
// numbers through a resolver the layers above install (the view owning the
// caret, else the application's key maps); without one no key is bound.
//
// Kinds and modifier bits: h/input_event_kinds.h.
#pragma once

#include <cstdint>

#include "h/input_event_kinds.h"
#include "libnvlocal/script_obj.h"
#include "libnvlocal/sec_ms.h"

// The private message of an application event (kind 17, its long
// parameter the event's application data).
constexpr unsigned int kApplicationEventMessage = 1525;

class InputEvent;

// The command bound to a key press event (0: none).
using KeyCommandResolver = int16_t (*)(InputEvent* event);
// Installs the resolver InputEvent::lookupKeyCommand asks (null: none).
void set_key_command_resolver(KeyCommandResolver resolver);

class InputEvent : public ObjectBase {
 public:
  // An empty event of the kind: time zero, every other field zero.
  explicit InputEvent(int32_t kind = event_kind::kIdle) : kind_(kind) {}
  InputEvent(const InputEvent&) = default;
  InputEvent& operator=(const InputEvent&) = default;
  ~InputEvent() override;
  ObjectBase* clone() override { return new InputEvent(*this); }

  // Makes the event a key press of `key` and resolves its command through
  // the installed resolver.  Answers whether a command is bound; when none
  // is the command is -2 (typing), or the kind 0 for a key held with Alt
  // and Control (or the command key).  The click count becomes 0.
  bool lookupKeyCommand(int32_t key);

  int32_t kind() const { return kind_; }
  void setKind(int32_t kind) { kind_ = kind; }
  const SecMs& time() const { return time_; }
  void setTime(int32_t seconds, uint32_t milliseconds) { time_.set(seconds, milliseconds); }
  int32_t x() const { return x_; }
  int32_t y() const { return y_; }
  void setPosition(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
  }
  void setX(int32_t x) { x_ = x; }
  void setY(int32_t y) { y_ = y; }
  int32_t keyCode() const { return key_; }
  void setKey(int32_t key) { key_ = key; }
  int16_t command() const { return command_; }
  // The command bound to the event (0 none, -2 typing).
  void setBoundCommand(int16_t command) { command_ = command; }
  int16_t clickCount() const { return clicks_; }
  void setClickCount(int16_t clicks) { clicks_ = clicks; }
  void* target() const { return target_; }
  void setTarget(void* target) { target_ = target; }
  int32_t applicationData() const { return applicationData_; }
  void setApplicationData(int32_t data) { applicationData_ = data; }
  uint16_t characterData() const { return characterData_; }
  void setCharacterData(uint16_t data) { characterData_ = data; }

  uint16_t modifiers() const { return modifiers_; }
  bool buttonDown() const { return has(event_modifier::kPressed); }
  bool shiftDown() const { return has(event_modifier::kShift); }
  bool controlDown() const { return has(event_modifier::kControl); }
  bool metaDown() const { return has(event_modifier::kMeta); }
  bool modifierBit16() const { return has(event_modifier::kBit16); }
  bool deactivating() const { return has(event_modifier::kDeactivating); }
  bool commandDown() const { return has(event_modifier::kCommand); }
  void setPressed(bool on) { put(event_modifier::kPressed, on); }
  void setShift(bool on) { put(event_modifier::kShift, on); }
  void setControl(bool on) { put(event_modifier::kControl, on); }
  void setMeta(bool on) { put(event_modifier::kMeta, on); }
  void setModifierBit16(bool on) { put(event_modifier::kBit16, on); }
  void setDeactivating(bool on) { put(event_modifier::kDeactivating, on); }
  void setCommand(bool on) { put(event_modifier::kCommand, on); }

 private:
  bool has(uint16_t bit) const { return (modifiers_ & bit) != 0; }
  void put(uint16_t bit, bool on) { modifiers_ = static_cast<uint16_t>(on ? modifiers_ | bit : modifiers_ & ~bit); }

  SecMs time_;
  int32_t kind_;
  int16_t command_ = 0;
  int32_t key_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  uint16_t modifiers_ = 0;
  int16_t clicks_ = 0;
  void* target_ = nullptr;  // the window object the event was built for
  int32_t applicationData_ = 0;
  uint16_t characterData_ = 0;
};
