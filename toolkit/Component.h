// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The component base of the non-visual parts placed on a form: its owner (the Qt
// parent, which destroys it), its name and its state. A form is in design state
// while its dynamic property "Designing" is true; a component takes that state
// from its owner when it is made.
#include <QObject>
#include <functional>
#include <stdexcept>

class TComponent;

// A notification event: a handler taking the sender.
using TNotifyEvent = std::function<void(TComponent* Sender)>;

// An object refused by a type cast, such as an owner that is not a form.
class EInvalidCast : public std::runtime_error {
 public:
  EInvalidCast() : std::runtime_error("Invalid class typecast") {}
};

class TComponent : public QObject {
  Q_OBJECT

 public:
  explicit TComponent(QObject* AOwner);
  ~TComponent() override = default;

  QObject* Owner() const { return parent(); }
  bool Designing() const { return FDesigning; }

 private:
  bool FDesigning = false;
};
