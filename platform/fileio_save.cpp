// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The order of a safe save and of a set of them, the same on every system; the steps
// themselves (writing the new file, renaming, putting back) are the system's own.
#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/fileio.h"
#include "platform/fileio_os.h"

TSafeSave::TSafeSave(std::string Target) : FTarget(std::move(Target)) {}

TSafeSave::~TSafeSave() { Discard(); }

bool TSafeSave::Fail(int Error) {
  FResult = {TSaveStatus::Failed, Error != 0 ? Error : EIO};
  FStage = TStage::Over;
  Discard();
  return false;
}

bool TSafeSave::Refuse(TSaveStatus Status) {
  FResult = {Status, 0};
  FStage = TStage::Over;
  Discard();
  return false;
}


void TSafeSave::Done(bool Flushed, int Error) {
  FStage = TStage::Committed;
  FResult = Flushed ? TSaveResult{TSaveStatus::Saved, 0} : TSaveResult{TSaveStatus::NotFlushed, Error};
}

bool TSafeSave::Commit() {
  if (FStage != TStage::Written) return FStage == TStage::Fresh ? Fail(EINVAL) : false;
  if (!Prepare() || !PutInPlace(false)) return false;
  if (!FInPlace) {
    const int error = FlushFolder(FFolder);
    Done(error == 0, error);
  }
  return true;
}

TSaveResult SaveFileSafely(const std::string& Target, TByteParts Parts) {
  TSafeSave save(Target);
  if (save.Write(Parts)) save.Commit();
  return save.Result();
}

TSafeSave& TSafeSaveSet::Add(const std::string& Target) {
  FSaves.push_back(std::make_unique<TSafeSave>(Target));
  return *FSaves.back();
}

bool TSafeSaveSet::Commit() {
  FFailed = nullptr;
  std::vector<TSafeSave*> renamed, inPlace;
  for (const auto& save : FSaves) {
    if (save->FStage != TSafeSave::TStage::Written) {
      if (save->FStage == TSafeSave::TStage::Fresh) save->Fail(EINVAL);
      return Fail(save.get(), renamed);
    }
    (save->FInPlace ? inPlace : renamed).push_back(save.get());
  }
  for (TSafeSave* save : renamed)
    if (!save->Prepare()) return Fail(save, renamed);
  // New files first: only a file that replaces one needs the old one kept to be put
  // back, and the last rename needs it only when in-place writes follow it.
  std::stable_partition(renamed.begin(), renamed.end(), [](const TSafeSave* save) { return !save->FExisted; });
  for (size_t i = 0; i < renamed.size(); ++i)
    if (!renamed[i]->PutInPlace(i + 1 < renamed.size() || !inPlace.empty())) return Fail(renamed[i], renamed);
  for (TSafeSave* save : inPlace)
    if (!save->PutInPlace(false)) return Fail(save, renamed);

  // Every file is in place: the old ones go, and each folder is flushed once.
  struct TFlush {
    std::string Folder;
    bool Flushed;
    int Error;
  };
  std::vector<TFlush> flushes;
  for (TSafeSave* save : renamed) save->DropOld();
  for (TSafeSave* save : renamed) {
    auto flush = std::find_if(flushes.begin(), flushes.end(), [&](const TFlush& f) { return f.Folder == save->FFolder; });
    if (flush == flushes.end()) {
      const int error = FlushFolder(save->FFolder);
      flush = flushes.insert(flushes.end(), {save->FFolder, error == 0, error});
    }
    save->Done(flush->Flushed, flush->Error);
  }
  return true;
}

bool TSafeSaveSet::Fail(TSafeSave* Save, const std::vector<TSafeSave*>& Renamed) {
  FFailed = Save;
  // Last renamed first, so that two saves of one file give back the oldest.
  for (auto save = Renamed.rbegin(); save != Renamed.rend(); ++save) (*save)->PutBack();
  for (const auto& save : FSaves) {
    if (save->FStage != TSafeSave::TStage::Committed) save->FStage = TSafeSave::TStage::Over;
    save->Discard();
  }
  return false;
}
