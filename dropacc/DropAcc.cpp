// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dropacc/DropAcc.h"

#include <QWidget>

#include "toolkit/Application.h"

// Hooks a form's window procedure so that a drop arriving there is read later, through a hidden
// window. The hook is a free function, so it finds the previous procedure and the hidden window
// only through these two globals, which the constructor fills before installing it.
TWndProc OldFormProc = nullptr;
TWnd DropWnd = TWnd::None;

namespace {

// A name of a dropped file, the zero byte included; longer names arrive cut.
constexpr uint32_t kMaxDroppedName = 512;

// True is handed on as a BOOL with all bits set.
constexpr int32_t kTrue = -1;
constexpr int32_t kFalse = 0;

}  // namespace

TDropAccept::TDropAccept(QObject* AOwner) : TComponent(AOwner) {
  FEnabled = false;
  FFiles.clear();
  FWnd = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
  DropWnd = FWnd;
  auto* form = qobject_cast<QWidget*>(AOwner);
  if (!form || !form->isWindow()) {
    // The destructor does not run when a constructor throws, so the hidden window is released
    // here.
    DeallocateHWnd(FWnd);
    throw EInvalidCast();
  }
  FFormHandle = WindowHandle(form);
  // At design time the form keeps its own procedure; SetEnabled then only stores the flag.
  if (Designing()) return;
  OldFormProc = GetWindowProc(FFormHandle);
  SetWindowProc(FFormHandle, FormSubclassProc);
}

TDropAccept::~TDropAccept() {
  DeallocateHWnd(FWnd);
  if (!Designing()) DragAcceptFiles(FFormHandle, kFalse);
}

void TDropAccept::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (!Designing()) DragAcceptFiles(FFormHandle, Value ? kTrue : kFalse);
}

void TDropAccept::WndProc(TMessage& Message) {
  if (Message.Msg == WM_DROPACCEPT) {
    try {
      DoDropped(static_cast<TDropHandle>(Message.WParam));
      Message.Result = 0;
    } catch (const std::exception& e) {
      HandleException(this, e);
    }
  } else {
    Message.Result = DefWindowProc(FWnd, Message.Msg, Message.WParam, Message.LParam);
  }
}

void TDropAccept::DoDropped(TDropHandle Drop) {
  try {
    FFiles.clear();
    const uint32_t count = DragQueryFile(Drop, kDragQueryCount, nullptr, 0);
    for (uint32_t index = 0; index < count; ++index) {
      char buffer[kMaxDroppedName + 1];
      // Leaves an empty name, not stray bytes, if the query writes nothing.
      buffer[0] = '\0';
      DragQueryFile(Drop, index, buffer, kMaxDroppedName);
      FFiles.emplace_back(buffer);
    }
  } catch (...) {
    // Releases the handle before WndProc reports the exception.
    DragFinish(Drop);
    throw;
  }
  // Released before the handler runs, so a throwing handler cannot leak it.
  DragFinish(Drop);
  if (FOnDropped) FOnDropped(this);
}

intptr_t FormSubclassProc(TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  if (Msg == WM_DROPFILES) {
    PostMessage(DropWnd, WM_DROPACCEPT, WParam, LParam);
    // The old procedure never sees the drop; the handle stays open until DoDropped finishes it.
    return 0;
  }
  return CallWindowProc(OldFormProc, Wnd, Msg, WParam, LParam);
}
