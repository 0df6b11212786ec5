# The tests, one CTest per GoogleTest case, QML file or QtTest executable,
# each with a label so that a group runs alone (`ctest -L engine`):
#   engine  kivo_core_tests, the engine's unit tests, and the layer check
#   cli     kivo_cli_tests, which run the built kivo-cli
#   qml     the desktop app: one test per tests/qml/tst_*.qml, and the C++
#           tests of the QML bridge
#   slow    the crash, race and fuzz runs, and the long QML tests
# Every test makes its own temporary HOME, so any number run at once.

find_package(GTest REQUIRED)
include(GoogleTest)
if(WIN32)
  # The Windows build's test list (cmake/windows_tests.cmake): the tests of
  # POSIX behaviour left out, and the tests listed when CTest runs, under wine.
  include(${CMAKE_SOURCE_DIR}/cmake/windows_tests.cmake)
else()
  set(KIVO_DISCOVERY_MODE POST_BUILD)
endif()

# Engine tests: one executable, one test file per source file.
file(GLOB_RECURSE KIVO_CORE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*.cpp)
list(REMOVE_ITEM KIVO_CORE_TESTS ${KIVO_POSIX_ONLY_TESTS})
add_executable(kivo_core_tests ${KIVO_CORE_TESTS} ${KIVO_WINDOWS_TESTS})
target_include_directories(kivo_core_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kivo_core_tests PRIVATE kivo_core GTest::gtest GTest::gtest_main GTest::gmock)
gtest_discover_tests(kivo_core_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${KIVO_DISCOVERY_MODE}
  PROPERTIES LABELS engine)

# The layer check: no engine or CLI source includes Qt or src/desktop/.
if(NOT WIN32)
  add_test(NAME check_layers COMMAND ${CMAKE_SOURCE_DIR}/scripts/check_layers.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(check_layers PROPERTIES LABELS engine)
endif()

# CLI tests: run the built binary on temporary homes and working folders.
file(GLOB KIVO_CLI_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cli/*.cpp)
list(REMOVE_ITEM KIVO_CLI_TESTS ${KIVO_POSIX_ONLY_TESTS})
add_executable(kivo_cli_tests ${KIVO_CLI_TESTS})
target_include_directories(kivo_cli_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(kivo_cli_tests PRIVATE KIVO_CLI_PATH="${KIVO_HOST_DRIVE}$<TARGET_FILE:kivo-cli>"
                                                  KIVO_SOURCE_DIR="${KIVO_HOST_DRIVE}${CMAKE_SOURCE_DIR}")
target_link_libraries(kivo_cli_tests PRIVATE kivo_core GTest::gtest GTest::gtest_main)
add_dependencies(kivo_cli_tests kivo-cli)
gtest_discover_tests(kivo_cli_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${KIVO_DISCOVERY_MODE}
  PROPERTIES LABELS cli)

if(NOT WIN32)
  include(${CMAKE_SOURCE_DIR}/cmake/torture.cmake)
  include(${CMAKE_SOURCE_DIR}/cmake/fuzz.cmake)
endif()
if(KIVO_BUILD_DESKTOP)
  include(${CMAKE_SOURCE_DIR}/cmake/desktop_tests.cmake)
endif()
