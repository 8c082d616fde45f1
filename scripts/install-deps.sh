#!/usr/bin/env bash
# Installs the Debian packages that are missing, and nothing when all are there.
# Usage: scripts/install-deps.sh run|test
set -euo pipefail

build_packages=(cmake g++ make pkg-config libssl-dev libcurl4-openssl-dev qt6-base-dev)
# clang builds the fuzzers; libclang-rt-14-dev holds libFuzzer and the
# sanitizer runtimes, only recommended by clang and so not installed with it.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev locales clang libclang-rt-14-dev)

# The mail tests run a real SMTP server (Debian's aiosmtpd under /usr/bin/python3)
# with certificates made by the openssl CLI.
test_packages+=(python3-aiosmtpd openssl)

packages=("${build_packages[@]}")
[ "${1:-run}" = test ] && packages+=("${test_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
