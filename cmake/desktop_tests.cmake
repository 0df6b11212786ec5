# Tests of the desktop app, run offscreen, label "qml".

# QML tests: one CTest per tests/qml/tst_*.qml, named after the file
# (`ctest -R tst_goals_tab`). Each runs its own kivo_qml_tests process, which
# points HOME at a fresh temporary directory, so files run in parallel.
qt_add_executable(kivo_qml_tests ${CMAKE_SOURCE_DIR}/tests/qml/qml_test_main.cpp)
target_compile_definitions(kivo_qml_tests PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/qml")
target_link_libraries(kivo_qml_tests PRIVATE kivo_desktop kivo_desktopplugin Qt6::QuickTest)
# TestProjects.runCli runs the built kivo-cli beside the screens.
target_compile_definitions(kivo_qml_tests PRIVATE KIVO_CLI_PATH="$<TARGET_FILE:kivo-cli>")
add_dependencies(kivo_qml_tests kivo-cli)

# QML files that take long (thousands of files on disk) also carry "slow".
set(KIVO_SLOW_QML_TESTS tst_large_commit)

file(GLOB KIVO_QML_TEST_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/qml/tst_*.qml)
foreach(qml_test IN LISTS KIVO_QML_TEST_FILES)
  get_filename_component(test_name ${qml_test} NAME_WE)
  add_test(NAME ${test_name} COMMAND kivo_qml_tests -input ${qml_test})
  set(labels qml)
  if(test_name IN_LIST KIVO_SLOW_QML_TESTS)
    list(APPEND labels slow)
  endif()
  set_tests_properties(${test_name} PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()

# C++ tests of the bridge objects: every tests/qml/*_test.cpp is one QtTest
# executable. The QML module's plugin is linked in for the tests that load
# the app's screens (accessibility_test.cpp).
file(GLOB KIVO_DESKTOP_CPP_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/qml/*_test.cpp)
foreach(test_source IN LISTS KIVO_DESKTOP_CPP_TESTS)
  get_filename_component(test_name ${test_source} NAME_WE)
  qt_add_executable(kivo_${test_name} ${test_source})
  target_link_libraries(kivo_${test_name} PRIVATE kivo_desktop kivo_desktopplugin Qt6::Test)
  # The screens' fixture (test_projects.h) can run the built kivo-cli.
  target_compile_definitions(kivo_${test_name} PRIVATE KIVO_CLI_PATH="$<TARGET_FILE:kivo-cli>")
  add_dependencies(kivo_${test_name} kivo-cli)
  add_test(NAME kivo_${test_name} COMMAND kivo_${test_name})
  set_tests_properties(kivo_${test_name} PROPERTIES LABELS qml ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
