#!/usr/bin/env bash
# Installs a build into a scratch prefix as `cmake --install` does for a
# sysop, then checks what arrived: each program in bin/ answers --version,
# each has its manual page in share/man/man1/ naming every option its --help
# lists, and every page renders without a roff warning.
#   scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=$1
programs=(vorn vorn-check vorn-config vorn-report vorn-sample)

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() {
  echo "$*" >&2
  failed=1
}

for program in "${programs[@]}"; do
  binary="$prefix/bin/$program"
  page="$prefix/share/man/man1/$program.1"
  if [ ! -x "$binary" ]; then
    fail "$program: not installed in bin/"
    continue
  fi
  version=$("$binary" --version) || fail "$program: --version failed"
  case "$version" in
    "$program "*) ;;
    *) fail "$program: --version printed '$version'" ;;
  esac
  if [ ! -f "$page" ]; then
    fail "$program: no manual page in share/man/man1/"
    continue
  fi
  # The page writes each option's dashes as \-.
  for option in $("$binary" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
    grep -qF -- "${option//-/\\-}" "$page" || fail "$program.1: does not mention $option"
  done
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1) || fail "$program.1: groff failed"
  [ -z "$warnings" ] || fail "$program.1: $warnings"
done

for page in "$prefix"/share/man/man1/*.1; do
  name=$(basename "$page" .1)
  [ -x "$prefix/bin/$name" ] || fail "$name.1: installed without its program"
done

[ "$failed" -eq 0 ] && echo "installed: ${programs[*]} and their manual pages"
exit "$failed"
