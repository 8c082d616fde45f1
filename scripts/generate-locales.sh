#!/usr/bin/env bash
# Generates the locales that the regional-settings tests read, when missing.
set -euo pipefail

wanted=(en_US.UTF-8 de_DE.UTF-8 fi_FI.UTF-8)
have=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')

missing=0
for name in "${wanted[@]}"; do
  short=$(echo "$name" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
  if ! grep -qx "$short" <<<"$have"; then
    missing=1
    grep -q "^$name UTF-8" /etc/locale.gen 2>/dev/null || echo "$name UTF-8" >>/etc/locale.gen
  fi
done
[ "$missing" = 1 ] && locale-gen >/dev/null
exit 0
