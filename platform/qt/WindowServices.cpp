/*
 * Gives widgets and method-based message receivers window handles, and serves Win32-style
 * messages, window procedures and file drops on them. Calls that take a handle look its record up
 * with TWindowRecord::Find and come back empty-handed (null, false or 0) when there is none. File
 * drops live in a table of their own: NewDrop stores the names under a new handle, DragQueryFile
 * reads them and DragFinish removes them.
 */
#include "platform/qt/WindowServices.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/qt/WindowRecord.h"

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
  // A widget that already has a record keeps its handle; only the first request creates one.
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
  // An unknown handle, or one whose record is not hidden, is left alone.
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
  // Null puts the default procedure back, so this never stores a null one.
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
  // WParam carries the drop handle. A procedure that takes WM_DROPFILES without passing it on to
  // here has to call DragFinish itself, or the names stay in the table.
  if (Msg == WM_DROPFILES) DragFinish(WParam);
  return 0;
}

void DragAcceptFiles(TWnd Wnd, int32_t Accept) {
  // Counted before the lookup, so a call with an unknown handle counts too.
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
  // One byte is kept for the terminator: an 8-byte name with Size 5 copies 4 bytes and returns 4.
  // A null Buffer returns 8, so the whole name needs Size 9.
  const size_t copied = std::min<size_t>(name.size(), Size - 1);
  std::memcpy(Buffer, name.data(), copied);
  Buffer[copied] = '\0';
  return static_cast<uint32_t>(copied);
}

void DragFinish(TDropHandle Drop) { Drops().Open.erase(Drop); }

TDropHandle NewDrop(std::vector<std::string> FileNames) {
  // Incremented before use, so the first handle is 1.
  TDropHandle handle = ++Drops().Last;
  Drops().Open[handle] = std::move(FileNames);
  return handle;
}

int DragAcceptFilesCallCount() { return AcceptCalls; }

size_t OpenDropCount() { return Drops().Open.size(); }
