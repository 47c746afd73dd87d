// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PictureWatcher.h"

#include <QApplication>
#include <QFileInfo>
#include <utility>

TPictureWatcher::TPictureWatcher(QObject* parent) : QObject(parent) {
  FSettle.setSingleShot(true);
  FSettle.setInterval(kSettleMs);
  connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, &TPictureWatcher::FileChanged);
  connect(&FSettle, &QTimer::timeout, this, &TPictureWatcher::Settled);
  FMissing.setInterval(kMissingMs);
  connect(&FMissing, &QTimer::timeout, this, &TPictureWatcher::LookForMissing);
}

void TPictureWatcher::Watch(const QStringList& Files) {
  QStringList files = Files;
  files.removeDuplicates();
  FFiles = files;
  const QStringList watched = FWatcher.files();
  QStringList gone;
  for (const QString& file : watched)
    if (!FFiles.contains(file)) gone << file;
  if (!gone.isEmpty()) FWatcher.removePaths(gone);
  // Pending changes of files that are no longer followed are dropped, so Settled does not report
  // them.
  FChanged.removeIf([this](const QString& file) { return !FFiles.contains(file); });
  Rewatch();
}

void TPictureWatcher::Rewatch() {
  const QStringList watched = FWatcher.files();
  QStringList back;
  bool gone = false;
  for (const QString& file : FFiles) {
    if (watched.contains(file)) continue;
    if (QFileInfo::exists(file))
      back << file;
    else
      gone = true;
  }
  if (!back.isEmpty()) FWatcher.addPaths(back);
  if (gone && !FMissing.isActive()) FMissing.start();
  if (!gone) FMissing.stop();
}

void TPictureWatcher::LookForMissing() {
  // Looked up before Rewatch adds the paths: afterwards a returned file would count as watched and
  // its return would go unreported.
  const QStringList watched = FWatcher.files();
  for (const QString& file : FFiles)
    if (!watched.contains(file) && QFileInfo::exists(file)) FileChanged(file);
  Rewatch();
}

void TPictureWatcher::FileChanged(const QString& Path) {
  if (!FFiles.contains(Path)) return;
  if (!FChanged.contains(Path)) FChanged << Path;
  // A running timer is not restarted: changes at 0, 100 and 250 ms all go out at 300 ms, and
  // steady writing cannot put the report off.
  if (!FSettle.isActive()) FSettle.start();
}

void TPictureWatcher::Settled() {
  // Done first, so that a replaced file is followed again even when the report has to wait.
  Rewatch();
  // A settings dialog may hold a row's picture: wait until it is closed.
  if (QApplication::activeModalWidget()) {
    FSettle.start();
    return;
  }
  // Emptied before the signal goes out, since a slot may call Watch, which edits FChanged itself.
  const QStringList changed = std::exchange(FChanged, {});
  if (!changed.isEmpty()) emit Changed(changed);
}
