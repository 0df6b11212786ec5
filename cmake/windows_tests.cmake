# The tests in the Windows build. They run under wine on the build machine
# (scripts/windows/run_tests.sh), so CTest lists the cases of each .exe when it
# runs, not when it builds: the build needs no wine.
set(KIVO_DISCOVERY_MODE PRE_TEST)

# The tests start kivo-cli.exe and read the sources by absolute paths; under
# wine a Unix path names a file only on the drive that maps /, Z:.
if(CMAKE_HOST_UNIX)
  set(KIVO_HOST_DRIVE "Z:")
endif()

# Test files about POSIX behaviour that Windows does not have, left out here.
# Single cases of that kind inside other files are left out by #ifndef _WIN32.
set(KIVO_POSIX_ONLY_TESTS
  # The inotify watcher's walk with few open files and the kernel's watch
  # limits; the Windows watcher is tested through FileWatcherService.
  ${CMAKE_SOURCE_DIR}/tests/core/filesystem/directory_watcher_test.cpp
  # POSIX permission bits, groups, and a vault read by another user (setuid
  # in a forked child); Windows keeps only a read-only flag.
  ${CMAKE_SOURCE_DIR}/tests/core/filesystem/stored_permissions_test.cpp
  # Drives the restic program, which the Windows build does not offer.
  ${CMAKE_SOURCE_DIR}/tests/core/domain/services/restic_repository_test.cpp
  # Shell scripts as the children; tests/windows/system_calls_test.cpp starts
  # Windows programs instead.
  ${CMAKE_SOURCE_DIR}/tests/core/support/child_process_test.cpp
  # SIGINT, SIGTERM and SIGKILL sent to a running kivo-cli; the console's
  # Ctrl-C has no such outside sender under wine.
  ${CMAKE_SOURCE_DIR}/tests/cli/cli_signal_test.cpp
  # Off-site copies through restic and an SFTP server run by the test.
  ${CMAKE_SOURCE_DIR}/tests/cli/cli_offsite_test.cpp)

# kivo-cli.exe from the outside: a project created, committed, verified,
# rolled back, exported and imported (a shell script that runs it in wine).
add_test(NAME cli_round_trip COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/cli_round_trip.sh $<TARGET_FILE:kivo-cli>)
set_tests_properties(cli_round_trip PROPERTIES LABELS cli)

# What only Windows does: the vault home from USERPROFILE, drive letters, the
# names Windows refuses and the sharing rules of open files.
file(GLOB KIVO_WINDOWS_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*.cpp)
