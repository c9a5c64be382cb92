#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing. Quiet when all is present.
set -euo pipefail
cd "$(dirname "$0")/.."

debian_packages=(
  # build
  make cmake ninja-build g++ clang lld pkg-config nodejs
  # host
  libwebkit2gtk-4.1-dev libbrotli-dev libsodium-dev libcurl4-openssl-dev nlohmann-json3-dev
  # quorvel-batch: PNG, JPEG and TIFF decoding (libtiff-tools: tiffcp and tiffinfo for test files)
  libpng-dev libjpeg-dev libtiff-dev libtiff-tools
  # tests and benchmarks (libclang-rt: the fuzzing and sanitizer runtime of Debian 12's clang;
  # numpy and Pillow: testdata/generate_synthetic.py)
  libgtest-dev libbenchmark-dev chromium xvfb xauth webkit2gtk-driver minisign openssl libclang-rt-14-dev
  python3-numpy python3-pil
  # make check: formatting and static analysis of the C++ code
  clang-format clang-tidy
  # Chinese interface texts
  fonts-noto-cjk fonts-noto-color-emoji
  # the web build in three engines (Chromium above, Firefox ESR, WebKitGTK) and its icons
  firefox-esr librsvg2-bin
  # the Debian package and its checks
  dpkg-dev lintian desktop-file-utils appstream xdg-utils shared-mime-info man-db
  # quorvel-batch figures: text drawn with a real font renderer
  libpango1.0-dev libcairo2-dev fonts-noto-core
)
# The benchmarks compare some kernels with a reference library's.
if [[ "${1:-}" == "--bench" ]]; then
  debian_packages+=(python3-opencv)
fi

missing=()
for package in "${debian_packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ! command -v npm >/dev/null 2>&1 && [[ ! " ${missing[*]} " =~ " nodejs " ]]; then
  missing+=(npm)
fi

if ((${#missing[@]})); then
  echo "bootstrap: installing Debian packages: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  if ! $sudo apt-get update -qq || ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    echo "bootstrap: could not install Debian packages: ${missing[*]}" >&2
    exit 1
  fi
fi

for tool in node npm clang wasm-ld cmake ninja; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bootstrap: '$tool' is still missing after installing packages" >&2; exit 1; }
done

node_major=$(node -p 'process.versions.node.split(".")[0]')
if ((node_major < 20)); then
  cat >&2 <<EOF
bootstrap: Node.js 20 or newer is needed; this machine has $(node --version).
  Debian 12's own nodejs package is version 18, too old for the interface's build tools.
  Debian 13 ships Node.js 20. On Debian 12, install Node.js 20 or newer (with npm) from another
  source, make sure 'node --version' prints v20 or later, and run make again.
EOF
  exit 1
fi

# npm ci only when the lock file changed since the last install.
stamp=frontend/node_modules/.bootstrap-stamp
if [[ ! -f "$stamp" || frontend/package-lock.json -nt "$stamp" ]]; then
  echo "bootstrap: installing npm packages"
  if ! (cd frontend && npm ci --no-audit --no-fund --loglevel=error); then
    echo "bootstrap: npm ci failed in frontend/" >&2
    exit 1
  fi
  touch "$stamp"
fi
