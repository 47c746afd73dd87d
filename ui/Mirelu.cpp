// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program: start-up, the main window and the item settings dialogs, then the
// event loop until the main window is closed (ui/Startup.cpp).
#include "ui/Startup.h"

int main(int argc, char** argv) { return MireluMain(argc, argv); }
