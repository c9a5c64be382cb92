#!/usr/bin/env bash
# Builds build/deb/quorvel_<version>_amd64.deb from the packaged window, quorvel-batch and the
# files in packaging/, with dpkg-deb alone (no debhelper, no top-level debian/ folder).
#
#   scripts/build-deb.sh OUT_DIR HOST_BUILD_DIR BATCH_BUILD_DIR
#
# The version is the one compiled into the window (QUORVEL_VERSION of its build); quorvel-batch,
# packaging/deb/changelog and the AppStream release list must name the same one.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:?usage: build-deb.sh OUT_DIR HOST_BUILD_DIR BATCH_BUILD_DIR}
host_build=${2:?usage: build-deb.sh OUT_DIR HOST_BUILD_DIR BATCH_BUILD_DIR}
batch_build=${3:?usage: build-deb.sh OUT_DIR HOST_BUILD_DIR BATCH_BUILD_DIR}
id=com.quorvel.app
pkg=packaging
umask 022

die() {
  echo "build-deb: $*" >&2
  exit 1
}

cached() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }

# ---- the version, said once by the build and repeated by every text that names it ----------
version=$(cached QUORVEL_VERSION "$host_build")
[[ -n "$version" ]] || die "no QUORVEL_VERSION in $host_build/CMakeCache.txt"
[[ "$(cached QUORVEL_PACKAGED "$host_build")" == ON ]] ||
  die "$host_build is not configured with -DQUORVEL_PACKAGED=ON: that window would update itself over /usr/bin/quorvel"
[[ "$(cached QUORVEL_VERSION "$batch_build")" == "$version" ]] ||
  die "quorvel-batch is built as version $(cached QUORVEL_VERSION "$batch_build"), the window as $version"
changelog_version=$(dpkg-parsechangelog -l $pkg/deb/changelog -S Version)
[[ "$changelog_version" == "$version" ]] ||
  die "$pkg/deb/changelog starts with $changelog_version; add an entry for $version"
grep -q "<release version=\"$version\"" $pkg/metainfo/$id.metainfo.xml ||
  die "$pkg/metainfo/$id.metainfo.xml has no <release version=\"$version\">"
# Every date and file time in the package is the release's, so the same sources give the same
# package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l $pkg/deb/changelog -S Timestamp)
export SOURCE_DATE_EPOCH
release_date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)

echo "build-deb: quorvel $version"
root="$out/root"
rm -rf "$root" "$out"/quorvel_*.deb
mkdir -p "$root/DEBIAN"

# ---- programs: stripped as dh_strip strips executables --------------------------------------
install -D -m 0755 "$host_build/quorvel" "$root/usr/bin/quorvel"
install -D -m 0755 "$batch_build/quorvel-batch" "$root/usr/bin/quorvel-batch"
strip --remove-section=.comment --remove-section=.note "$root/usr/bin/quorvel" "$root/usr/bin/quorvel-batch"

# ---- desktop integration: entry, media type, AppStream, icons ----------------------------------
install -D -m 0644 $pkg/desktop/$id.desktop "$root/usr/share/applications/$id.desktop"
install -D -m 0644 $pkg/mime/quorvel.xml "$root/usr/share/mime/packages/quorvel.xml"
install -D -m 0644 $pkg/metainfo/$id.metainfo.xml "$root/usr/share/metainfo/$id.metainfo.xml"
icons="$root/usr/share/icons/hicolor"
install -D -m 0644 $pkg/icons/quorvel.svg "$icons/scalable/apps/$id.svg"
for size in 16 32 48 64 128 256 512; do
  mkdir -p "$icons/${size}x${size}/apps"
  rsvg-convert --width $size --height $size --format png \
    --output "$icons/${size}x${size}/apps/$id.png" $pkg/icons/quorvel.svg
done

# ---- manual pages and documentation ------------------------------------------------------------
mkdir -p "$root/usr/share/man/man1" "$root/usr/share/doc/quorvel"
for page in "$pkg"/man/*.1; do
  sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$release_date/g" "$page" |
    gzip -9n >"$root/usr/share/man/man1/$(basename "$page").gz"
done
gzip -9n <$pkg/deb/changelog >"$root/usr/share/doc/quorvel/changelog.gz"
{
  cat $pkg/deb/copyright
  echo
  node $pkg/deb/third-party-copyright.mjs frontend
} >"$root/usr/share/doc/quorvel/copyright"

# ---- control: dependencies from the libraries the programs link -----------------------------
# dpkg-shlibdeps reads debian/control of the folder it runs in: a minimal one in a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/debian"
printf 'Source: quorvel\n\nPackage: quorvel\nArchitecture: amd64\n' >"$scratch/debian/control"
abs_root=$(realpath "$root")
depends=$(cd "$scratch" && dpkg-shlibdeps -O -e"$abs_root/usr/bin/quorvel" -e"$abs_root/usr/bin/quorvel-batch" |
  sed -n 's/^shlibs:Depends=//p')
[[ -n "$depends" ]] || die "dpkg-shlibdeps found no dependencies"

# KiB as dpkg-gencontrol counts them: each file rounded up, one for each other entry.
installed_size=$(find "$root" -mindepth 1 -path "$root/DEBIAN" -prune -o -printf '%y %s\n' |
  awk '{ total += ($1 == "f") ? int(($2 + 1023) / 1024) : 1 } END { print total }')
sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$installed_size/" -e "s/@DEPENDS@/$depends/" \
  $pkg/deb/control >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/quorvel" "$root/usr/bin/quorvel-batch"
find "$root" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

deb="$out/quorvel_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "build-deb: $deb ($(du -h "$deb" | cut -f1)), Depends: $depends"
