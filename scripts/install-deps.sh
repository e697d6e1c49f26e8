#!/usr/bin/env bash
# Installs from the Debian archive what VORN needs and the machine lacks:
# everything for building and testing it, or with --door only what building
# the door and its tools needs.
set -euo pipefail
door_only=false
[ "${1:-}" = "--door" ] && door_only=true

# SQLite's C library reads ENiGMA's databases and keeps the report's history.
packages=(cmake ninja-build g++ libsqlite3-dev)
# Chromium loads vorn-report's page in its end-to-end test; groff renders
# the manual pages in theirs.
$door_only || packages+=(pkg-config libgtest-dev libbenchmark-dev libvterm-dev clang clang-format
                         chromium groff-base)

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
# The sanitizer and fuzzer runtimes of clang: libclang-rt-dev follows the
# unversioned clang. Whatever package brought them, runtimes the installed
# clang finds will do.
runtime_present() {
  dpkg -s libclang-rt-dev >/dev/null 2>&1 && return 0
  command -v clang >/dev/null 2>&1 &&
    compgen -G "$(clang -print-runtime-dir)/libclang_rt.fuzzer*.a" >/dev/null
}
# A package the archive can install (not merely a virtual name).
installable() {
  apt-cache policy "$1" 2>/dev/null | grep -q 'Candidate: [^(]'
}
runtime_missing=false
$door_only || runtime_present || runtime_missing=true
[ ${#missing[@]} -eq 0 ] && ! $runtime_missing && exit 0

run_as_root=()
[ "$(id -u)" -eq 0 ] || run_as_root=(sudo)
"${run_as_root[@]}" apt-get update -qq
if $runtime_missing; then
  if installable libclang-rt-dev; then
    missing+=(libclang-rt-dev)
  else
    # An older Debian: the runtimes of clang's own version, where they are a
    # package of their own; before that clang's packages carry them.
    clang_major=$(apt-cache depends clang |
                    sed -n '/^ *Depends: clang-[0-9]*$/{s/.*clang-//p;q}')
    if [ -n "$clang_major" ] && installable "libclang-rt-$clang_major-dev"; then
      dpkg -s "libclang-rt-$clang_major-dev" >/dev/null 2>&1 ||
        missing+=("libclang-rt-$clang_major-dev")
    fi
  fi
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
"${run_as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
