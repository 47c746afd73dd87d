// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window services over Qt: window handles for widgets and for hidden message
// windows, a window procedure per widget window that sees its messages before the
// widget does, posted and sent messages, and files dropped from the file manager.
//
// A widget's window procedure sees the messages posted or sent to its handle and,
// while the window accepts files, every drop of local files as WM_DROPFILES with a
// drop handle in WParam. The procedure it starts with is DefWindowProc.
// These names stand in for the Windows API's own: <windows.h> defines several of them
// as macros (PostMessage, SendMessage, WM_USER ...), so a file may include one of
// the two headers, never both. Windows-only code lives in files of its own.
#if defined(_WINDOWS_) || defined(WM_USER)
#error "toolkit/WindowServices.h and <windows.h> cannot be included in the same file"
#endif
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TWnd : uintptr_t { None = 0 };
using TDropHandle = uintptr_t;
using TWndProc = intptr_t (*)(TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam);

struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};
// The handler of a hidden message window.
using TWndMethod = std::function<void(TMessage& Message)>;

constexpr uint32_t WM_USER = 0x0400;      // first message number free for private use
constexpr uint32_t WM_DROPFILES = 0x0233;  // files were dropped; WParam is the drop handle
constexpr uint32_t kDragQueryCount = 0xFFFFFFFF;  // DragQueryFile index that asks for the count

// The window of Widget, made on first request and valid until the widget is gone.
TWnd WindowHandle(QWidget* Widget);
// The widget of a widget window; nullptr for a hidden window or a stale handle.
QWidget* WindowWidget(TWnd Wnd);

// A hidden window whose messages go to Method; DeallocateHWnd destroys it and
// drops the messages still queued for it.
TWnd AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(TWnd Wnd);

// The window procedure of a widget window; SetWindowProc hands back the previous one.
TWndProc GetWindowProc(TWnd Wnd);
TWndProc SetWindowProc(TWnd Wnd, TWndProc Proc);
intptr_t CallWindowProc(TWndProc Proc, TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam);

// Queues the message for the window; it is delivered from the event loop, in the
// order of posting. False for a stale handle.
bool PostMessage(TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam);
// Delivers the message now and hands back its result.
intptr_t SendMessage(TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam);
// Default handling: result 0. A drop that reaches it is released, as nobody reads it.
intptr_t DefWindowProc(TWnd Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam);

// Turns the window's acceptance of dropped files on (Accept not 0) or off.
void DragAcceptFiles(TWnd Wnd, int32_t Accept);
// Index kDragQueryCount: the number of names. Otherwise copies name number Index,
// ended by a zero byte, into Buffer of Size bytes (cut to Size - 1 bytes) and hands
// back the bytes copied without the zero; with no Buffer, the name's full length.
uint32_t DragQueryFile(TDropHandle Drop, uint32_t Index, char* Buffer, uint32_t Size);
// Releases the drop handle; its names are gone.
void DragFinish(TDropHandle Drop);

// A drop handle holding the given names (file paths, UTF-8), as a drop makes one.
TDropHandle NewDrop(std::vector<std::string> FileNames);

// Calls of DragAcceptFiles so far, and drop handles not yet released.
int DragAcceptFilesCallCount();
size_t OpenDropCount();
