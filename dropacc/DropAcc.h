// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TDropAccept: a non-visual component that lets its form accept files dropped from
// the file manager. Every drop's full path names are collected in Files, then
// OnDropped is raised. The drop is not read in the form's window procedure: the
// procedure put in front of the form's only re-posts the drop, as WM_DROPACCEPT,
// to the acceptor's hidden window, which reads it when the event loop delivers it.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Component.h"
#include "toolkit/WindowServices.h"

class TDropAccept : public TComponent {
  Q_OBJECT

 public:
  // AOwner must be a form (a top-level widget); anything else raises EInvalidCast.
  explicit TDropAccept(QObject* AOwner);
  ~TDropAccept() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  const TNotifyEvent& OnDropped() const { return FOnDropped; }
  void SetOnDropped(TNotifyEvent Value) { FOnDropped = std::move(Value); }

  // The names of the last drop, in the order the drop gave them.
  int Count() const { return static_cast<int>(FFiles.size()); }
  const std::vector<std::string>& Files() const { return FFiles; }

  // Reads the names, releases the drop and raises OnDropped.
  virtual void DoDropped(TDropHandle Drop);

 private:
  void WndProc(TMessage& Message);

  bool FEnabled = false;
  TWnd FWnd = TWnd::None;
  TNotifyEvent FOnDropped;
  std::vector<std::string> FFiles;
  TWnd FFormHandle = TWnd::None;
};

// The form's window procedure before FormSubclassProc replaced it.
extern TWndProc OldFormProc;
// The hidden window of the acceptor made last.
extern TWnd DropWnd;
// Carries a drop handle from the form's window to the hidden window.
constexpr uint32_t WM_DROPACCEPT = WM_USER + 100;

// Re-posts WM_DROPFILES to DropWnd and hands every other message to OldFormProc.
intptr_t FormSubclassProc(TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam);
