# The Qt Quick desktop app: the QML module "Kivo" (screens, widgets and the
# C++ bridge), the executable build/bin/kivo and the QML test runner.
# Files are picked up by glob: add a .qml or .cpp/.h under the directories
# below and re-run the build; no edit here is needed.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick QuickControls2 QuickTest Test)
qt_standard_project_setup()

file(GLOB_RECURSE KIVO_DESKTOP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/app/*.cpp ${CMAKE_SOURCE_DIR}/src/app/*.h
  ${CMAKE_SOURCE_DIR}/src/core/platform/*.cpp ${CMAKE_SOURCE_DIR}/src/core/platform/*.h
  ${CMAKE_SOURCE_DIR}/src/data/providers/*.cpp ${CMAKE_SOURCE_DIR}/src/data/providers/*.h
  ${CMAKE_SOURCE_DIR}/src/features/*.cpp ${CMAKE_SOURCE_DIR}/src/features/*.h)
file(GLOB_RECURSE KIVO_DESKTOP_QML CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/app/*.qml
  ${CMAKE_SOURCE_DIR}/src/features/*.qml
  ${CMAKE_SOURCE_DIR}/src/widgets/*.qml)
list(SORT KIVO_DESKTOP_QML)

# Every QML file lives flat at qrc:/Kivo/<File>.qml, whatever its source
# directory, so all types of the module see each other. A file whose first
# line is "pragma Singleton" is registered as a singleton.
set(KIVO_QML_SEEN "")
foreach(qml_file IN LISTS KIVO_DESKTOP_QML)
  get_filename_component(qml_name ${qml_file} NAME)
  if(qml_name IN_LIST KIVO_QML_SEEN)
    message(FATAL_ERROR "Two QML files are named ${qml_name}; QML type names must be unique")
  endif()
  list(APPEND KIVO_QML_SEEN ${qml_name})
  set_source_files_properties(${qml_file} PROPERTIES QT_RESOURCE_ALIAS ${qml_name})
  file(STRINGS ${qml_file} qml_first_line LIMIT_COUNT 1)
  if(qml_first_line MATCHES "^pragma Singleton")
    set_source_files_properties(${qml_file} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endif()
endforeach()

# The icon font is copied from the system package into the build and embedded.
set(KIVO_ICON_FONT_SOURCE
  /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)
if(NOT EXISTS ${KIVO_ICON_FONT_SOURCE})
  message(FATAL_ERROR "Material Icons font missing: install fonts-material-design-icons-iconfont")
endif()
configure_file(${KIVO_ICON_FONT_SOURCE} ${CMAKE_BINARY_DIR}/fonts/MaterialIcons-Regular.ttf COPYONLY)

qt_add_library(kivo_desktop STATIC)
qt_add_qml_module(kivo_desktop
  URI Kivo
  VERSION 1.0
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/Kivo
  QML_FILES ${KIVO_DESKTOP_QML}
  SOURCES ${KIVO_DESKTOP_SOURCES})
qt_add_resources(kivo_desktop kivo_fonts
  PREFIX /fonts
  BASE ${CMAKE_BINARY_DIR}/fonts
  FILES ${CMAKE_BINARY_DIR}/fonts/MaterialIcons-Regular.ttf)
file(GLOB KIVO_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.png)
if(KIVO_ASSETS)
  qt_add_resources(kivo_desktop kivo_assets PREFIX / BASE ${CMAKE_SOURCE_DIR} FILES ${KIVO_ASSETS})
endif()

# Generated type registration includes the headers by file name.
set(KIVO_DESKTOP_INCLUDE_DIRS "")
foreach(source IN LISTS KIVO_DESKTOP_SOURCES)
  get_filename_component(source_dir ${source} DIRECTORY)
  list(APPEND KIVO_DESKTOP_INCLUDE_DIRS ${source_dir})
endforeach()
list(REMOVE_DUPLICATES KIVO_DESKTOP_INCLUDE_DIRS)
target_include_directories(kivo_desktop PUBLIC ${CMAKE_SOURCE_DIR}/src ${KIVO_DESKTOP_INCLUDE_DIRS})
target_compile_options(kivo_desktop PRIVATE -Wall -Wextra)
target_link_libraries(kivo_desktop PUBLIC kivo_core
  Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2)

qt_add_executable(kivo ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(kivo PRIVATE kivo_desktop kivo_desktopplugin)
set_target_properties(kivo PROPERTIES WIN32_EXECUTABLE ON)

# QML tests: every tests/qml/tst_*.qml, run offscreen with HOME in a temporary directory.
qt_add_executable(kivo_qml_tests ${CMAKE_SOURCE_DIR}/tests/qml/qml_test_main.cpp)
target_compile_definitions(kivo_qml_tests PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/qml")
target_link_libraries(kivo_qml_tests PRIVATE kivo_desktop kivo_desktopplugin Qt6::QuickTest)
add_test(NAME kivo_qml_tests COMMAND kivo_qml_tests)
set_tests_properties(kivo_qml_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# C++ tests of the bridge objects: every tests/qml/*_test.cpp is one QtTest
# executable, run offscreen.
file(GLOB KIVO_DESKTOP_CPP_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/qml/*_test.cpp)
foreach(test_source IN LISTS KIVO_DESKTOP_CPP_TESTS)
  get_filename_component(test_name ${test_source} NAME_WE)
  qt_add_executable(kivo_${test_name} ${test_source})
  target_link_libraries(kivo_${test_name} PRIVATE kivo_desktop Qt6::Test)
  add_test(NAME kivo_${test_name} COMMAND kivo_${test_name})
  set_tests_properties(kivo_${test_name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
