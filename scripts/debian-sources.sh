# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's source packages, for the scripts that build libraries for Windows
# (sourced, not run):
#
#   fetch_debian_sources DIR PACKAGE...   # PACKAGE as apt-get source takes it:
#                                         # name/release or name=version
#
# The machine's own Debian archives, as source archives (deb-src), in an apt state of
# DIR alone: the system's package lists stay as they are. apt checks every file
# against the archive's signed Release file and its Sources index; the tarballs are
# then checked against the .dsc's checksums. Leaves DIR/NAME_VERSION.dsc and its
# files; the caller unpacks them with unpack_debian_source.

fetch_debian_sources() {
  local dir=$1 apt=$1/apt n=0 f
  shift
  rm -rf "$apt" && mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    # Only the paragraphs signed with Debian's archive keys.
    awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/' "$f" | sed 's/^Types:.*/Types: deb-src/' \
      >"$apt/sources.list.d/debian-$((n++)).sources"
  done
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | grep -E '^deb .*/debian(-security)?/? ' |
    sed 's/^deb /deb-src /' >"$apt/sources.list" || true
  local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
  apt-get "${options[@]}" update -qq
  (cd "$dir" && apt-get "${options[@]}" source -qq --download-only "$@")
  # dpkg-source --no-check (below) skips only the OpenPGP signature of the .dsc
  # (Debian's keyring package is not installed); the checksums are checked here,
  # against the .dsc that apt verified.
  local package dsc
  for package in "$@"; do
    for dsc in "$dir/${package%%[/=]*}"_*.dsc; do
      awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $1 "  " $3 }' "$dsc" |
        (cd "$dir" && sha256sum --quiet -c -)
    done
  done
}

# unpack_debian_source DIR NAME TARGET: unpacks the source package NAME fetched into
# DIR as TARGET (replacing it).
unpack_debian_source() {
  local dsc
  rm -rf "$3"
  for dsc in "$1/$2"_*.dsc; do
    dpkg-source --no-check -x "$dsc" "$3" >/dev/null
  done
}
