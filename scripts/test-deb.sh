#!/usr/bin/env bash
# Checks the Debian package as users get it: lintian, the desktop entry and AppStream validators,
# then installs it, opens a .quorvel file the way a desktop does, and removes and purges it,
# leaving /usr and /etc as they were. The package never stays installed, whatever fails.
#
#   scripts/test-deb.sh [DEB_DIR]     (default build/deb; needs root for dpkg, else uses sudo)
set -euo pipefail
cd "$(dirname "$0")/.."

id=com.quorvel.app
media_type=application/x-quorvel

fail() {
  echo "test-deb: FAILED: $*" >&2
  exit 1
}
step() { echo "test-deb: [${SECONDS}s] $*"; }
# Whether dpkg holds the package in any state but "not installed".
known_to_dpkg() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' quorvel 2>/dev/null) || return 1
  [[ -n "$status" && "$status" != not-installed ]]
}

# A desktop as the user has it: GNOME's way of finding media types and handlers (gio, which reads
# the shared MIME database), and no settings of this machine's user that could choose another
# handler.
desktop_env() {
  env HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home/.config" \
    XDG_DATA_HOME="$sandbox/home/.local/share" XDG_CACHE_HOME="$sandbox/home/.cache" \
    XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS=/usr/local/share:/usr/share "$@"
}

# ---- under Xvfb: the installed window opens a file -------------------------------------------
# Run as `test-deb.sh --under-xvfb SANDBOX FILE` by xvfb-run below.
if [[ "${1:-}" == "--under-xvfb" ]]; then
  sandbox=$2 file=$3

  # xdg-open starts /usr/bin/quorvel with the file, as a file manager does.
  windows_for_file() {
    for proc in /proc/[0-9]*; do
      [[ "$(readlink "$proc/exe" 2>/dev/null)" == /usr/bin/quorvel ]] || continue
      grep -qzxF -- "$file" "$proc/cmdline" 2>/dev/null && echo "${proc#/proc/}"
    done
    return 0
  }
  desktop_env xdg-open "$file" || fail "xdg-open $file exited with status $?"
  pid=""
  for _ in $(seq 300); do
    pid=$(windows_for_file | head -n 1)
    [[ -n "$pid" ]] && break
    sleep 0.1
  done
  [[ -n "$pid" ]] || fail "xdg-open started no /usr/bin/quorvel for $file within 30 s"
  mapfile -d '' argv <"/proc/$pid/cmdline"
  echo "test-deb: xdg-open started: ${argv[*]}"
  [[ "${#argv[@]}" -eq 2 && "${argv[1]}" == "$file" ]] ||
    { kill "$pid"; fail "the window was not given exactly the file as its argument"; }
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the window ended within a second of starting"
  kill "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true

  # The installed window, driven through WebKitWebDriver, shows the analysis's twelve rows and
  # leaves updates to the package manager.
  desktop_env python3 - "$file" <<'PYTHON' || fail "the installed window failed (above)"
import json, socket, subprocess, sys, time, urllib.request

file = sys.argv[1]
with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
base = f"http://127.0.0.1:{port}"
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))

def call(method, path, body=None):
    data = None if method == "GET" else json.dumps(body or {}).encode()
    request = urllib.request.Request(base + path, data, {"Content-Type": "application/json"}, method=method)
    with opener.open(request, timeout=60) as answer:
        return json.load(answer)["value"]

def eventually(test, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            if test():
                return True
        except Exception:
            pass
        time.sleep(0.2)
    return False

driver = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
session = None
try:
    if not eventually(lambda: call("GET", "/status")["ready"], 10):
        sys.exit("WebKitWebDriver did not get ready")
    options = {"binary": "/usr/bin/quorvel", "args": ["--automation", file]}
    session = call("POST", "/session", {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": options}}})["sessionId"]
    script = ("return document.querySelector('[data-notice=\"rowsEqual\"]') !== null"
              " && document.querySelectorAll('.result-row').length === 12;")
    if not eventually(lambda: call("POST", f"/session/{session}/execute/sync", {"script": script, "args": []}) is True, 120):
        sys.exit("no twelve rows within 120 s")
    print("test-deb: the installed window shows the analysis's 12 rows")
    # The packaged updater offers nothing, without asking the network, and installs nothing.
    updater = call("POST", f"/session/{session}/execute/async", {"args": [], "script": """
        const done = arguments[arguments.length - 1];
        const bridge = window.webkit.messageHandlers.quorvel;
        const answer = (promise) => Promise.resolve(promise).then(
            (value) => ({ value }), (error) => ({ error: String(error && error.message || error) }));
        answer(bridge.postMessage({ op: "update.check", prereleases: true })).then(async (check) =>
            done({ check, install: await answer(bridge.postMessage({ op: "update.install" })) }));
        """})
    print(f"test-deb: the installed window's updater answers {json.dumps(updater)}")
    if updater["check"] != {"value": None} or "error" not in updater["install"]:
        sys.exit("the packaged window's updater offers or installs a release")
finally:
    if session:
        try:
            call("DELETE", f"/session/{session}")
        except Exception:
            pass
    driver.terminate()
    driver.wait(10)
PYTHON
  exit 0
fi

if [[ $EUID -ne 0 ]]; then exec sudo -- "$0" "$@"; fi
for command in lintian desktop-file-validate appstreamcli dpkg-deb xdg-mime xdg-open gio man \
  xvfb-run WebKitWebDriver python3; do
  command -v "$command" >/dev/null || fail "$command is missing (scripts/bootstrap.sh installs what the tests need)"
done

deb_dir=${1:-build/deb}
shopt -s nullglob
debs=("$deb_dir"/quorvel_*_amd64.deb)
[[ ${#debs[@]} -eq 1 ]] || fail "expected one quorvel_*_amd64.deb in $deb_dir (make deb builds it)"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)

sandbox=$(mktemp -d /tmp/quorvel-test-deb.XXXXXX)
chmod 0755 "$sandbox"
installed_by_us=false
cleanup() {
  status=$?
  if $installed_by_us && known_to_dpkg; then
    echo "test-deb: purging the package after a failure"
    dpkg -P quorvel >/dev/null || status=1
  fi
  rm -rf "$sandbox"
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---- the package as a file: lintian and the validators ---------------------------------------
step "lintian $deb (errors fail; warnings are printed)"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$sandbox/unpacked"
unpacked=$sandbox/unpacked
step "desktop-file-validate, appstreamcli validate"
desktop-file-validate "$unpacked/usr/share/applications/$id.desktop" || fail "the desktop entry is invalid"
appstreamcli validate --no-net --explain "$unpacked/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream metadata is invalid"
# The whole tree: the launchable desktop entry and the icons it names are there.
appstreamcli validate-tree --no-net "$unpacked" || fail "the installed tree fails AppStream's checks"

# ---- install ---------------------------------------------------------------------------------
if known_to_dpkg; then
  step "quorvel is installed already (an earlier run?): purging it first"
  dpkg -P quorvel >/dev/null
fi

# Files of the system before, compared with after the purge. The databases the triggers
# regenerate (MIME, desktop entries, icon cache) are compared by name only: their content is
# rebuilt, not restored byte for byte.
regenerated='^/usr/share/mime/[^p]|^/usr/share/mime/packages$|^/usr/share/applications/mimeinfo\.cache$|/icon-theme\.cache$|/__pycache__(/|$)|\.pyc$'
snapshot() {
  find /usr /etc -xdev -printf '%p\t%y\t%s\n' |
    awk -F'\t' -v re="$regenerated" '{ if ($2 != "f" || $1 ~ re) print $2, $1; else print $2, $1, $3 }' |
    LC_ALL=C sort
}
snapshot >"$sandbox/before"

step "dpkg -i $deb"
installed_by_us=true
dpkg -i "$deb" || fail "dpkg -i failed (are the dependencies installed? make host batch installs them)"

expected=(
  /usr/bin/quorvel
  /usr/bin/quorvel-batch
  "/usr/share/applications/$id.desktop"
  /usr/share/mime/packages/quorvel.xml
  "/usr/share/metainfo/$id.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$id.svg"
  /usr/share/man/man1/quorvel.1.gz
  /usr/share/man/man1/quorvel-batch.1.gz
  /usr/share/doc/quorvel/copyright
  /usr/share/doc/quorvel/changelog.gz
)
for size in 16 32 48 64 128 256 512; do expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for path in "${expected[@]}"; do [[ -f "$path" ]] || fail "$path is not installed"; done
for program in /usr/bin/quorvel /usr/bin/quorvel-batch; do [[ -x "$program" ]] || fail "$program is not executable"; done
# Everything the package lists is on disk.
while read -r path; do
  [[ -e "$path" ]] || fail "$path is listed by the package but missing"
done < <(dpkg -L quorvel)
for size in 16 32 48 64 128 256 512; do
  # The PNG's width and height, big-endian 32-bit numbers after its IHDR chunk type.
  read -r -a ihdr < <(od -An -tu1 -j16 -N8 "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
  (( ihdr[2] * 256 + ihdr[3] == size && ihdr[6] * 256 + ihdr[7] == size )) ||
    fail "the ${size}x${size} icon is not $size px square"
done
step "installed: ${#expected[@]} files in place"

# The triggers of shared-mime-info and desktop-file-utils have run.
[[ -f /usr/share/mime/$media_type.xml ]] || fail "the MIME database does not know $media_type"
grep -q "^$media_type=$id.desktop;" /usr/share/applications/mimeinfo.cache ||
  fail "the desktop database does not list $id.desktop for $media_type"

# The programs run: the version of the package, and quorvel-batch measures a saved analysis's
# ROIs on its own image.
[[ "$(quorvel-batch --version)" == *"$version"* ]] || fail "quorvel-batch --version does not say $version"
man -w quorvel quorvel-batch >/dev/null || fail "man does not find the manual pages"
fixture=frontend/e2e/fixtures/chemilum-3x4.quorvel
quorvel-batch --layout "$fixture" --out "$sandbox/rows.csv" \
  testdata/synthetic-chemilum-light-on-dark-3x4-8bit-export.png 2>/dev/null ||
  fail "the installed quorvel-batch failed to measure the test image"
[[ $(wc -l <"$sandbox/rows.csv") -eq 13 ]] || fail "quorvel-batch wrote $(wc -l <"$sandbox/rows.csv") lines, not a header and 12 ROIs"

# ---- the desktop's view of a .quorvel file ---------------------------------------------------
mkdir -p "$sandbox/home" "$sandbox/files"
cp "$fixture" "$sandbox/files/analysis.quorvel"
cp "$fixture" "$sandbox/files/analysis-without-extension"
chmod -R a+rX "$sandbox"
type=$(desktop_env xdg-mime query filetype "$sandbox/files/analysis.quorvel")
[[ "$type" == "$media_type" ]] || fail "xdg-mime gives $type for a .quorvel file, not $media_type"
type=$(desktop_env xdg-mime query filetype "$sandbox/files/analysis-without-extension")
[[ "$type" == "$media_type" ]] || fail "xdg-mime gives $type for an analysis without its extension, not $media_type"
handler=$(desktop_env xdg-mime query default "$media_type")
[[ "$handler" == "$id.desktop" ]] || fail "xdg-mime gives $handler as the handler of $media_type, not $id.desktop"
step "xdg-mime: .quorvel files are $media_type, opened by $handler"

step "under Xvfb: xdg-open starts /usr/bin/quorvel with the file, which shows its rows"
xvfb-run -a -s "-screen 0 1600x1200x24" "$0" --under-xvfb "$sandbox" "$sandbox/files/analysis.quorvel"

# ---- remove and purge: nothing is left behind ------------------------------------------------
step "dpkg -r quorvel, dpkg -P quorvel"
dpkg -r quorvel >/dev/null
for path in "${expected[@]}"; do [[ ! -e "$path" ]] || fail "$path is left after dpkg -r"; done
# With no configuration files, removing is purging already; otherwise dpkg still knows them.
if known_to_dpkg; then dpkg -P quorvel >/dev/null; fi
installed_by_us=false
! known_to_dpkg || fail "dpkg still knows quorvel after the purge"
[[ ! -e /usr/share/mime/$media_type.xml ]] || fail "the MIME database still knows $media_type"
! grep -q "$id.desktop" /usr/share/applications/mimeinfo.cache || fail "the desktop database still lists $id.desktop"
snapshot >"$sandbox/after"
diff -u "$sandbox/before" "$sandbox/after" >"$sandbox/difference" ||
  { cat "$sandbox/difference"; fail "/usr or /etc differ from before the install (above)"; }

step "quorvel $version: passed"
