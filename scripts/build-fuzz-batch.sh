#!/usr/bin/env bash
# Builds a fuzz target of quorvel-batch's readers (batch/fuzz/NAME.cpp) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer: image_file_fuzz (the image file structure
# reader and the decoders behind it, TIFF included) or layout_fuzz (the layout reader).
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1
out=${2:-build/fuzz/$name}
case "$name" in
  image_file_fuzz)
    sources=(image_file_structure image_decoding png_decoder jpeg_decoder exif_orientation images tiff_decoder tiff_pages raw_scan_values)
    libraries=(-lpng -ljpeg -ltiff)
    ;;
  layout_fuzz)
    sources=(layout_file layout file_reading)
    libraries=()
    ;;
  *)
    echo "build-fuzz-batch: unknown target $name" >&2
    exit 2
    ;;
esac
files=()
for source in "${sources[@]}"; do files+=("batch/src/$source.cpp"); done
mkdir -p "$(dirname "$out")"
clang++ -std=c++20 -O1 -g -ffp-contract=off -Ibatch/src $(pkg-config --cflags libpng) \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "${files[@]}" "batch/fuzz/$name.cpp" "${libraries[@]}" -o "$out"
