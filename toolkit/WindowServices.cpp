// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/WindowServices.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>

#include "toolkit/FileName.h"

// One window of the services: a widget window (its procedure, whether it accepts
// dropped files) or a hidden message window (its handler). The record is a child
// of its widget and goes with it; handles of records that are gone are stale and
// found no more.
class TWindowRecord : public QObject {
 public:
  // A widget window; the record watches the widget's drag and drop events.
  explicit TWindowRecord(QWidget* Widget);
  // A hidden message window.
  explicit TWindowRecord(TWndMethod Method);
  ~TWindowRecord() override;

  static TWindowRecord* Find(TWnd Wnd);
  static TWindowRecord* FindWidget(QWidget* Widget);

  TWnd Handle() const { return FHandle; }
  QWidget* Widget() const { return FWidget; }
  bool IsHidden() const { return static_cast<bool>(FMethod); }

  TWndProc Proc = DefWindowProc;
  bool AcceptFiles = false;

  // Runs the message through the procedure (widget) or the handler (hidden window).
  intptr_t Dispatch(uint32_t Msg, uintptr_t WParam, intptr_t LParam);
  void Post(uint32_t Msg, uintptr_t WParam, intptr_t LParam);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWnd FHandle;
  QPointer<QWidget> FWidget;
  TWndMethod FMethod;
  std::deque<TMessage> FQueue;  // posted, not yet delivered
};

namespace {

std::unordered_map<uintptr_t, TWindowRecord*>& Records() {
  static std::unordered_map<uintptr_t, TWindowRecord*> records;
  return records;
}

// Handles are never reused, so a stale one cannot reach a newer window.
TWnd NextHandle() {
  static uintptr_t last = 0;
  return static_cast<TWnd>(++last);
}

// A posted message on its way to a window.
const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The local files among the drag's URLs, as the platform's file names.
std::vector<std::string> LocalFiles(const QMimeData* mime) {
  std::vector<std::string> names;
  if (!mime || !mime->hasUrls()) return names;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) names.push_back(CoreFileName(url.toLocalFile()));
  }
  return names;
}

}  // namespace

TWindowRecord::TWindowRecord(QWidget* Widget) : QObject(Widget), FHandle(NextHandle()), FWidget(Widget) {
  Records()[static_cast<uintptr_t>(FHandle)] = this;
  Widget->installEventFilter(this);
}

TWindowRecord::TWindowRecord(TWndMethod Method) : FHandle(NextHandle()), FMethod(std::move(Method)) {
  Records()[static_cast<uintptr_t>(FHandle)] = this;
}

TWindowRecord::~TWindowRecord() { Records().erase(static_cast<uintptr_t>(FHandle)); }

TWindowRecord* TWindowRecord::Find(TWnd Wnd) {
  auto found = Records().find(static_cast<uintptr_t>(Wnd));
  return found == Records().end() ? nullptr : found->second;
}

TWindowRecord* TWindowRecord::FindWidget(QWidget* Widget) {
  for (auto& [handle, record] : Records()) {
    if (record->FWidget == Widget && !record->IsHidden()) return record;
  }
  return nullptr;
}

intptr_t TWindowRecord::Dispatch(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  if (FMethod) {
    TMessage message{Msg, WParam, LParam, 0};
    FMethod(message);
    return message.Result;
  }
  return CallWindowProc(Proc, FHandle, Msg, WParam, LParam);
}

void TWindowRecord::Post(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  // Each posted event delivers the oldest queued message, so order is kept.
  FQueue.push_back(TMessage{Msg, WParam, LParam, 0});
  QCoreApplication::postEvent(this, new QEvent(kMessageEvent));
}

bool TWindowRecord::event(QEvent* event) {
  if (event->type() == kMessageEvent) {
    if (FQueue.empty()) return true;
    const TMessage message = FQueue.front();
    FQueue.pop_front();
    Dispatch(message.Msg, message.WParam, message.LParam);
    return true;
  }
  return QObject::event(event);
}

bool TWindowRecord::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FWidget || !AcceptFiles) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (LocalFiles(drag->mimeData()).empty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      std::vector<std::string> names = LocalFiles(drop->mimeData());
      if (names.empty()) return false;
      drop->acceptProposedAction();
      // The drop handle now belongs to whoever handles WM_DROPFILES.
      Dispatch(WM_DROPFILES, NewDrop(std::move(names)), 0);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

namespace {

struct TDropState {
  std::map<TDropHandle, std::vector<std::string>> Open;
  TDropHandle Last = 0;
};

TDropState& Drops() {
  static TDropState drops;
  return drops;
}

int AcceptCalls = 0;

}  // namespace

TWnd WindowHandle(QWidget* Widget) {
  if (!Widget) return TWnd::None;
  if (TWindowRecord* record = TWindowRecord::FindWidget(Widget)) return record->Handle();
  return (new TWindowRecord(Widget))->Handle();
}

QWidget* WindowWidget(TWnd Wnd) {
  TWindowRecord* record = TWindowRecord::Find(Wnd);
  return record ? record->Widget() : nullptr;
}

TWnd AllocateHWnd(TWndMethod Method) { return (new TWindowRecord(std::move(Method)))->Handle(); }

void DeallocateHWnd(TWnd Wnd) {
  TWindowRecord* record = TWindowRecord::Find(Wnd);
  if (record && record->IsHidden()) delete record;  // its queued messages go with it
}

TWndProc GetWindowProc(TWnd Wnd) {
  TWindowRecord* record = TWindowRecord::Find(Wnd);
  return record && !record->IsHidden() ? record->Proc : nullptr;
}

TWndProc SetWindowProc(TWnd Wnd, TWndProc Proc) {
  TWindowRecord* record = TWindowRecord::Find(Wnd);
  if (!record || record->IsHidden()) return nullptr;
  TWndProc previous = record->Proc;
  record->Proc = Proc ? Proc : DefWindowProc;
  return previous;
}

intptr_t CallWindowProc(TWndProc Proc, TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  return (Proc ? Proc : DefWindowProc)(Wnd, Msg, WParam, LParam);
}

bool PostMessage(TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TWindowRecord* record = TWindowRecord::Find(Wnd);
  if (!record) return false;
  record->Post(Msg, WParam, LParam);
  return true;
}

intptr_t SendMessage(TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TWindowRecord* record = TWindowRecord::Find(Wnd);
  return record ? record->Dispatch(Msg, WParam, LParam) : 0;
}

intptr_t DefWindowProc(TWnd, uint32_t Msg, uintptr_t WParam, intptr_t) {
  if (Msg == WM_DROPFILES) DragFinish(WParam);
  return 0;
}

void DragAcceptFiles(TWnd Wnd, int32_t Accept) {
  ++AcceptCalls;
  TWindowRecord* record = TWindowRecord::Find(Wnd);
  if (!record || !record->Widget()) return;
  record->AcceptFiles = Accept != 0;
  record->Widget()->setAcceptDrops(Accept != 0);
}

uint32_t DragQueryFile(TDropHandle Drop, uint32_t Index, char* Buffer, uint32_t Size) {
  auto found = Drops().Open.find(Drop);
  if (found == Drops().Open.end()) return 0;
  const std::vector<std::string>& names = found->second;
  if (Index == kDragQueryCount) return static_cast<uint32_t>(names.size());
  if (Index >= names.size()) return 0;
  const std::string& name = names[Index];
  if (!Buffer) return static_cast<uint32_t>(name.size());
  if (Size == 0) return 0;
  const size_t copied = std::min<size_t>(name.size(), Size - 1);
  std::memcpy(Buffer, name.data(), copied);
  Buffer[copied] = '\0';
  return static_cast<uint32_t>(copied);
}

void DragFinish(TDropHandle Drop) { Drops().Open.erase(Drop); }

TDropHandle NewDrop(std::vector<std::string> FileNames) {
  TDropHandle handle = ++Drops().Last;
  Drops().Open[handle] = std::move(FileNames);
  return handle;
}

int DragAcceptFilesCallCount() { return AcceptCalls; }

size_t OpenDropCount() { return Drops().Open.size(); }
