// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a program's window through the system, as a user would:
//   window_driver wait TITLE SECONDS   waits for a visible window whose title holds
//                                      TITLE
//   window_driver shot TITLE FILE      writes what the screen shows of the window's
//                                      client area as a 24-bit BMP
//   window_driver keys TITLE KEY...    brings the window to the front and presses
//                                      each KEY: "alt+a", "ctrl+s", "enter", "tab",
//                                      "wait:MS" (a pause) or "text:..." (typed)
//   window_driver file PATH SECONDS    waits until the file PATH exists and stops
//                                      growing
// The arguments are read as the system hands them over, in UTF-16. Exits with 0,
// or 1 with a message on failure.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& Wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring Wide(const std::string& Utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), wide.data(), n);
  return wide;
}

int Fail(const char* What) {
  std::fprintf(stderr, "window_driver: %s\n", What);
  return 1;
}

struct TSearch {
  std::wstring Title;
  HWND Found = nullptr;
};

BOOL CALLBACK Visit(HWND Window, LPARAM Param) {
  auto* search = reinterpret_cast<TSearch*>(Param);
  if (!IsWindowVisible(Window)) return TRUE;
  wchar_t title[512];
  const int n = GetWindowTextW(Window, title, 512);
  if (std::wstring(title, static_cast<size_t>(std::max(n, 0))).find(search->Title) != std::wstring::npos) {
    search->Found = Window;
    return FALSE;
  }
  return TRUE;
}

HWND FindTitled(const std::wstring& Title) {
  TSearch search{Title};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

HWND WaitFor(const std::wstring& Title, double Seconds) {
  for (double waited = 0; waited <= Seconds; waited += 0.1) {
    if (HWND window = FindTitled(Title)) return window;
    Sleep(100);
  }
  return nullptr;
}

// The client area as the screen shows it, bottom-up rows of blue, green, red.
bool Shot(HWND Window, const std::string& Path) {
  RECT client;
  if (!GetClientRect(Window, &client)) return false;
  POINT origin{0, 0};
  ClientToScreen(Window, &origin);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file keeps its rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool done = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    done = BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != 0;
    GdiFlush();
    SelectObject(memory, old);
  }
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD size = stride * static_cast<DWORD>(height);
  if (done) {
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + size;
    info.bmiHeader.biSizeImage = size;
    FILE* out = _wfopen(Wide(Path).c_str(), L"wb");
    done = out && std::fwrite(&file, sizeof file, 1, out) == 1 &&
           std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 && std::fwrite(bits, size, 1, out) == 1;
    if (out) done = std::fclose(out) == 0 && done;
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return done;
}

INPUT Key(WORD VirtualKey, bool Up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = VirtualKey;
  input.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
  return input;
}

INPUT Unicode(wchar_t Unit, bool Up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = Unit;
  input.ki.dwFlags = KEYEVENTF_UNICODE | (Up ? KEYEVENTF_KEYUP : 0);
  return input;
}

bool Send(std::vector<INPUT> Inputs) {
  const UINT sent = SendInput(static_cast<UINT>(Inputs.size()), Inputs.data(), sizeof(INPUT));
  Sleep(50);
  return sent == Inputs.size();
}

// One KEY of the command line.
bool Press(const std::string& Step) {
  if (Step.rfind("wait:", 0) == 0) {
    Sleep(static_cast<DWORD>(std::atoi(Step.c_str() + 5)));
    return true;
  }
  if (Step.rfind("text:", 0) == 0) {
    std::vector<INPUT> inputs;
    for (wchar_t unit : Wide(Step.substr(5))) {
      inputs.push_back(Unicode(unit, false));
      inputs.push_back(Unicode(unit, true));
    }
    return Send(inputs);
  }
  std::vector<WORD> modifiers;
  std::string key = Step;
  for (;;) {
    if (key.rfind("alt+", 0) == 0) modifiers.push_back(VK_MENU), key.erase(0, 4);
    else if (key.rfind("ctrl+", 0) == 0) modifiers.push_back(VK_CONTROL), key.erase(0, 5);
    else if (key.rfind("shift+", 0) == 0) modifiers.push_back(VK_SHIFT), key.erase(0, 6);
    else break;
  }
  WORD code = 0;
  if (key == "enter") code = VK_RETURN;
  else if (key == "tab") code = VK_TAB;
  else if (key == "escape") code = VK_ESCAPE;
  else if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') code = static_cast<WORD>(key[0] - 'a' + 'A');
  else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') code = static_cast<WORD>(key[0]);
  else return false;
  std::vector<INPUT> inputs;
  for (WORD modifier : modifiers) inputs.push_back(Key(modifier, false));
  inputs.push_back(Key(code, false));
  inputs.push_back(Key(code, true));
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) inputs.push_back(Key(*m, true));
  return Send(inputs);
}

// The file's size, or -1 while it does not exist.
long long FileSize(const std::wstring& Path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(wide[i]));
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  if (argc < 4) return Fail("usage: window_driver wait|shot|keys|file ...");
  const std::string command = argv[1];
  if (command == "file") {
    const std::wstring path = Wide(argv[2]);
    long long last = -2;
    for (double waited = 0; waited <= std::atof(argv[3]); waited += 0.2) {
      const long long size = FileSize(path);
      if (size >= 0 && size == last) return 0;
      last = size;
      Sleep(200);
    }
    return Fail("the file did not appear");
  }
  const std::wstring title = Wide(argv[2]);
  if (command == "wait") return WaitFor(title, std::atof(argv[3])) ? 0 : Fail("no such window");
  HWND window = WaitFor(title, 10);
  if (!window) return Fail("no such window");
  if (command == "shot") return Shot(window, argv[3]) ? 0 : Fail("the screen could not be read");
  if (command == "keys") {
    SetForegroundWindow(window);
    Sleep(200);
    for (int i = 3; i < argc; ++i)
      if (!Press(argv[i])) return Fail(argv[i]);
    return 0;
  }
  return Fail("unknown command");
}
