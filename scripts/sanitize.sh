#!/usr/bin/env bash
# Builds the engine, kivo-cli and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ (the "sanitize" preset of
# CMakePresets.json: -O1, line tables only, no desktop app) and runs every
# test there, the crash, race and fuzz tests with short runs. Arguments go to
# ctest. Under CI (CI set) warnings are errors.
# Three tests are left out. DirectoryWatcherTest.NoWatcherLeftToStart... runs
# with no file descriptor to spare, and the sanitizer runtime then cannot check
# a vtable (it probes memory through a pipe) and reports a false fault.
# ReadOnlyVaultTest.NothingKivoDoesWritesAStoredFile forks an unprivileged
# child from a process that has threads; under the sanitizer runtime that child
# now and then hangs in the runtime's own locks, and so, for the same reason,
# does the child of VaultHandleTest.AForkedChildRunsJobsOnAPoolOfItsOwn, which
# starts threads. All three run in ./test.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/install_deps.sh"
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake --preset sanitize -DKIVO_WERROR="$werror" >/dev/null
cmake --build --preset sanitize --parallel "$(nproc)"
ctest --preset sanitize --parallel "$(nproc)" "$@"
