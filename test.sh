#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer on, warnings as errors) and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DMERIDANT_SANITIZE=ON -DMERIDANT_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd build-test
ctest --output-on-failure -j"$(nproc)" "$@"
