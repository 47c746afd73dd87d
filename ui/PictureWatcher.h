// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follows the picture files of the list on disk. Changes that come close together
// (an editor writing a file in pieces, or saving several) are reported once, when
// they have settled, so the list reloads at most a few times a second. A file that
// an editor replaces by renaming a new one over it is followed again afterwards, and
// one that was deleted is looked for until it is back.
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

class TPictureWatcher : public QObject {
  Q_OBJECT

 public:
  // Changes within this time of the first one are reported together.
  static constexpr int kSettleMs = 300;
  // How often a followed file that is gone is looked for again.
  static constexpr int kMissingMs = 1000;

  explicit TPictureWatcher(QObject* parent = nullptr);

  // The files to follow from now on.
  void Watch(const QStringList& Files);
  QStringList Watched() const { return FFiles; }

 signals:
  // Files (each once, in the order they changed) have changed on disk.
  void Changed(const QStringList& Files);

 private:
  void FileChanged(const QString& Path);
  void Settled();
  // Adds the followed files that exist but are not watched: after a rename over one,
  // the watch of the old file is gone.
  void Rewatch();
  // A followed file that was gone and is back counts as changed.
  void LookForMissing();

  QFileSystemWatcher FWatcher;
  QTimer FSettle;
  QTimer FMissing;  // runs while a followed file is gone
  QStringList FFiles;
  QStringList FChanged;
};
