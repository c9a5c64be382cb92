#!/usr/bin/env bash
# Signs one release package of the Quorvel executable for the updater.
#
#   scripts/sign-release.sh [--channel <name>] [--notes <file>] \
#     <secret key> <executable> <version> <platform> <out folder>
#
# Copies the executable to <out folder>/quorvel-<version>-<platform>, the one name the package
# is published under, and signs it with minisign (prehashed). The signature's trusted comment
# binds it to that version, platform and file name, and to the channel and release notes when
# they are given (host/src/release_comment.h):
#
#   quorvel-release version=<version> platform=<platform> file=quorvel-<version>-<platform>
#     [channel=<name>] [notes=<base64 of the notes file>]
#
# The stable channel is not written, so a stable release without notes carries the comment
# that every host reads; hosts up to 0.2.0 refuse a comment with a channel or notes. The
# updater shows the signed channel and notes, never the manifest's.
#
# The updater refuses a release whose comment does not repeat the manifest's version, its own
# platform and the file name the manifest's url ends in, and it decides "newer" from the
# signed version alone. Prints the base64 of the .minisig file: the "signature" of the
# platform's entry in latest.json (host/README.md). minisign asks for the key's password.
# MINISIGN names another minisign program.
set -euo pipefail

die() {
  echo "sign-release: $*" >&2
  exit 1
}

usage="usage: $0 [--channel <name>] [--notes <file>] <secret key> <executable> <version> <platform> <out folder>"
channel=stable notes_file=
while [ $# -gt 0 ]; do
  case $1 in
    --channel) [ $# -ge 2 ] || die "$usage"; channel=$2; shift 2 ;;
    --notes) [ $# -ge 2 ] || die "$usage"; notes_file=$2; shift 2 ;;
    --) shift; break ;;
    -*) die "unknown option: $1" ;;
    *) break ;;
  esac
done
[ $# -eq 5 ] || die "$usage"
key=$1 executable=$2 version=$3 platform=$4 out=$5
minisign=${MINISIGN:-minisign}

# The forms the updater accepts (host/src/version.h, release_comment.h).
[[ $version =~ ^v?(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)(-[0-9A-Za-z.-]+)?(\+[0-9A-Za-z.-]+)?$ ]] ||
  die "not a release version: $version"
case $platform in
  linux-x86_64) machine=3e00 ;;   # EM_X86_64, little-endian
  linux-aarch64) machine=b700 ;;  # EM_AARCH64, little-endian
  *) die "unknown platform: $platform (linux-x86_64 or linux-aarch64)" ;;
esac
[[ $channel =~ ^[a-z0-9-]{1,32}$ ]] ||
  die "not a channel name (up to 32 lower-case letters, digits, hyphens): $channel"
notes=
if [ -n "$notes_file" ]; then
  [ -f "$notes_file" ] || die "no notes file at $notes_file"
  iconv -f UTF-8 -t UTF-8 "$notes_file" >/dev/null 2>&1 || die "the notes in $notes_file are not UTF-8 text"
  [ -s "$notes_file" ] && notes=$(base64 -w0 "$notes_file")
fi
[ -f "$key" ] || die "no secret key at $key"
[ -f "$executable" ] || die "no executable at $executable"

# What the updater checks before installing, checked here before signing: a 64-bit
# little-endian ELF program for the platform's processor.
header=$(od -An -tx1 -N20 "$executable" | tr -d ' \n')
[ "${header:0:8}" = 7f454c46 ] || die "$executable is not an ELF file"
[ "${header:8:4}" = 0201 ] || die "$executable is not a 64-bit little-endian program"
[ "${header:36:4}" = "$machine" ] || die "$executable is not built for $platform"

command -v "$minisign" >/dev/null || die "minisign is not installed (apt-get install minisign)"
mkdir -p "$out"
file=quorvel-$version-$platform
comment="quorvel-release version=$version platform=$platform file=$file"
[ "$channel" = stable ] || comment+=" channel=$channel"
[ -z "$notes" ] || comment+=" notes=$notes"
# minisign keeps a trusted comment under 1024 bytes; a longer one would be cut, and refused.
[ ${#comment} -lt 1024 ] || die "the release notes are too long for the signature (about 650 bytes fit)"
cp "$executable" "$out/$file"
chmod 0755 "$out/$file"
"$minisign" -S -s "$key" -m "$out/$file" -x "$out/$file.minisig" \
  -t "$comment" >/dev/null
base64 -w0 "$out/$file.minisig"
echo
