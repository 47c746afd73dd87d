// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The least work of `mirelu-compose -o OUT LIST` as a whole process, in plain C, for
// the whole-process benchmark (scripts/bench-compose.sh) to time beside the composer:
//   compose-floor OUT LIST
// LIST holds "picture PATH" lines (PATH without quotes or settings; "#" lines and
// blank lines are skipped); every picture is an uncompressed 320 x 400 8-bit BMP.
// Each distinct file is read once, with one pass marking the indices it uses; every
// row then takes its colours at its palette offset, and the topmost row of each file
// one table-lookup pass into the composite (every row of a file paints the same
// pixels); a flat area costs the marking pass a comparison a group of eight pixels,
// the look-up pass one look-up a group
// (a row that no longer fits is left out; the entries no row takes are the list's
// last row, the free one, and come first); the composite is saved as the composer
// saves (Save says what that must include), with the composer's status line.
// No checks beyond what keeps the program from reading out of bounds.
#define _GNU_SOURCE  // O_TMPFILE
#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kWidth = 320, kHeight = 400, kPixels = kWidth * kHeight, kEntries = 256 };
enum { kHeadSize = 14 + 40, kPixelOffset = kHeadSize + 4 * kEntries, kFileSize = kPixelOffset + kPixels };
enum { kMaxPictures = 1024 };
static const uint64_t kOneIndex = 0x0101010101010101ULL;  // times an index: eight pixels of it

struct Picture {
  char* path;
  uint8_t* file;         // the whole file
  const uint8_t* pixels;  // inside file
  uint8_t renumber[kEntries];
  uint32_t quads[kEntries];  // the used entries, compacted
  int count;
  int top;  // the topmost row that names it
};

static struct Picture pictures[kMaxPictures];
static int pictureCount;
static uint8_t composite[kFileSize];

static void Die(const char* what) {
  perror(what);
  exit(1);
}

static uint8_t* ReadAll(const char* path, size_t* size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) Die(path);
  uint8_t* bytes = malloc((size_t)st.st_size + 1);
  if (!bytes) Die("malloc");
  size_t done = 0;
  while (done < (size_t)st.st_size) {
    const ssize_t n = read(fd, bytes + done, (size_t)st.st_size - done);
    if (n <= 0) Die(path);
    done += (size_t)n;
  }
  close(fd);
  *size = done;
  return bytes;
}

static uint32_t Le32(const uint8_t* p) { return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

static void Put32(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
  p[2] = (uint8_t)(v >> 16);
  p[3] = (uint8_t)(v >> 24);
}

static struct Picture* Load(const char* path) {
  for (int i = 0; i < pictureCount; ++i)
    if (strcmp(pictures[i].path, path) == 0) return &pictures[i];
  if (pictureCount == kMaxPictures) Die("too many pictures");
  struct Picture* p = &pictures[pictureCount++];
  p->path = strdup(path);
  p->top = -1;
  size_t size = 0;
  p->file = ReadAll(path, &size);
  const uint32_t offset = size >= kHeadSize ? Le32(p->file + 10) : 0;
  if (size < kPixelOffset || offset > size || size - offset < kPixels) Die(path);
  p->pixels = p->file + offset;
  // A group of eight pixels that holds what the group before it held (a flat area)
  // has nothing to mark.
  uint8_t used[kEntries] = {0};
  uint64_t previous = 0;
  for (int i = 0; i < kPixels; i += 8) {
    const uint8_t* g = p->pixels + i;
    uint64_t group;
    memcpy(&group, g, 8);
    if (i > 0 && group == previous) continue;
    previous = group;
    used[group & 0xFF] = 1;
    used[(group >> 8) & 0xFF] = 1;
    used[(group >> 16) & 0xFF] = 1;
    used[(group >> 24) & 0xFF] = 1;
    used[(group >> 32) & 0xFF] = 1;
    used[(group >> 40) & 0xFF] = 1;
    used[(group >> 48) & 0xFF] = 1;
    used[group >> 56] = 1;
  }
  for (int old = 0; old < kEntries; ++old) {
    p->renumber[old] = (uint8_t)p->count;
    if (used[old]) p->quads[p->count++] = Le32(p->file + kHeadSize + 4 * old);
  }
  return p;
}

// dst[i] = table[src[i]], eight pixels a word; eight pixels of one index (a flat
// area) take one look-up.
static void LookupPass(const uint8_t* src, uint8_t* dst, const uint8_t* table) {
  for (int i = 0; i < kPixels; i += 8) {
    uint64_t in, out = 0;
    memcpy(&in, src + i, 8);
    if (in == kOneIndex * (in & 0xFF))
      out = kOneIndex * table[in & 0xFF];
    else
      for (int b = 0; b < 64; b += 8) out |= (uint64_t)table[(in >> b) & 0xFF] << b;
    memcpy(dst + i, &out, 8);
  }
}

// The least of what the composer's save must do for the target: look at it (a
// regular file, not a link, that this user may write), write the new file without a
// name and flush it, look through the folder (where the composer removes the
// temporary files of killed saves), print the status line before anything is put in
// place, give the new file the permission bits of the one it replaces, name it,
// rename it over the target and flush the folder.
static void Save(const char* target) {
  char folder[4096], temp[4096], descriptor[64];
  snprintf(folder, sizeof folder, "%s", target);
  char* slash = strrchr(folder, '/');
  if (slash)
    slash[1] = '\0';
  else
    strcpy(folder, ".");
  struct stat old;
  const int existed = lstat(target, &old) == 0;
  if (existed && (!S_ISREG(old.st_mode) || access(target, W_OK) != 0)) Die(target);
  const int fd = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, existed ? 0600 : 0666);
  if (fd < 0 || write(fd, composite, kFileSize) != kFileSize || fsync(fd) != 0) Die(target);
  DIR* entries = opendir(folder);
  if (!entries) Die(folder);
  while (readdir(entries)) continue;
  closedir(entries);
  printf("%sに保存しました。\n", target);
  if (fflush(stdout) != 0) Die("standard output");
  if (existed && fchmod(fd, old.st_mode & 07777) != 0) Die(target);
  snprintf(descriptor, sizeof descriptor, "/proc/self/fd/%d", fd);
  snprintf(temp, sizeof temp, "%s/.floor-%d.tmp", folder, (int)getpid());
  if (linkat(AT_FDCWD, descriptor, AT_FDCWD, temp, AT_SYMLINK_FOLLOW) != 0 || close(fd) != 0) Die(temp);
  if (rename(temp, target) != 0) Die(target);
  const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0 || close(dir) != 0) Die(folder);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: compose-floor OUT LIST\n");
    return 2;
  }
  size_t size = 0;
  char* list = (char*)ReadAll(argv[2], &size);
  list[size] = '\0';

  // The rows, top first; the bottom row paints first.
  struct Picture* rows[4096];
  int rowCount = 0;
  for (char* line = strtok(list, "\n"); line; line = strtok(NULL, "\n")) {
    if (strncmp(line, "picture ", 8) != 0) continue;
    if (rowCount == 4096) Die("too many rows");
    struct Picture* p = Load(line + 8);
    if (p->top < 0) p->top = rowCount;
    rows[rowCount++] = p;
  }

  // The free entries the rows leave are the list's last row, so they come first.
  int total = 0;
  for (int r = 0; r < rowCount; ++r) total += rows[r]->count;
  total = total < kEntries ? kEntries - total : 0;
  uint8_t* pixels = composite + kPixelOffset;
  for (int r = rowCount - 1; r >= 0; --r) {
    const struct Picture* p = rows[r];
    if (total + p->count > kEntries) continue;
    if (r == p->top) {
      uint8_t table[kEntries];
      for (int old = 0; old < kEntries; ++old) table[old] = (uint8_t)(total + p->renumber[old]);
      LookupPass(p->pixels, pixels, table);
    }
    memcpy(composite + kHeadSize + 4 * total, p->quads, 4 * (size_t)p->count);
    total += p->count;
  }

  composite[0] = 'B';
  composite[1] = 'M';
  Put32(composite + 2, kFileSize);
  Put32(composite + 10, kPixelOffset);
  Put32(composite + 14, 40);
  Put32(composite + 18, kWidth);
  Put32(composite + 22, kHeight);
  composite[26] = 1;
  composite[28] = 8;
  Put32(composite + 34, kPixels);
  Put32(composite + 46, kEntries);
  Put32(composite + 50, kEntries);
  Save(argv[1]);
  return 0;
}
