# The Qt Quick desktop app: the QML module "Kivo" (screens, widgets and the
# C++ bridge) and the executable build/bin/kivo. Its tests are in
# desktop_tests.cmake.
# Files are picked up by glob: add a .cpp/.h under src/desktop/ or a .qml
# beside its screen and re-run the build; only a new QML singleton is also
# named here.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core DBus Gui Network Qml Quick QuickControls2 QuickTest Test LinguistTools)
# The repository passwords of off-site copies live in the desktop's secret
# service, through QtKeychain (Debian: qtkeychain-qt6-dev).
find_package(Qt6Keychain REQUIRED)
qt_standard_project_setup()

file(GLOB_RECURSE KIVO_DESKTOP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/desktop/*.cpp ${CMAKE_SOURCE_DIR}/src/desktop/*.h)
list(REMOVE_ITEM KIVO_DESKTOP_SOURCES ${CMAKE_SOURCE_DIR}/src/desktop/main.cpp)
file(GLOB_RECURSE KIVO_DESKTOP_QML CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/app/*.qml
  ${CMAKE_SOURCE_DIR}/src/features/*.qml
  ${CMAKE_SOURCE_DIR}/src/widgets/*.qml)
list(SORT KIVO_DESKTOP_QML)

# The QML singletons, by file name. Each of these files also starts with
# "pragma Singleton"; a new singleton is added to both.
set(KIVO_QML_SINGLETONS
  AppColors.qml
  AppTypography.qml
  NoteDrafts.qml
  NotificationKinds.qml
  Notices.qml
  ScrollIntoView.qml
  ShellState.qml
  Theme.qml)

# Every QML file lives flat at qrc:/Kivo/<File>.qml, whatever its source
# directory, so all types of the module see each other.
set(KIVO_QML_SEEN "")
foreach(qml_file IN LISTS KIVO_DESKTOP_QML)
  get_filename_component(qml_name ${qml_file} NAME)
  if(qml_name IN_LIST KIVO_QML_SEEN)
    message(FATAL_ERROR "Two QML files are named ${qml_name}; QML type names must be unique")
  endif()
  list(APPEND KIVO_QML_SEEN ${qml_name})
  set_source_files_properties(${qml_file} PROPERTIES QT_RESOURCE_ALIAS ${qml_name})
  if(qml_name IN_LIST KIVO_QML_SINGLETONS)
    set_source_files_properties(${qml_file} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endif()
endforeach()
foreach(singleton IN LISTS KIVO_QML_SINGLETONS)
  if(NOT singleton IN_LIST KIVO_QML_SEEN)
    message(FATAL_ERROR "The QML singleton ${singleton} is listed in KIVO_QML_SINGLETONS but no such file exists")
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

include(${CMAKE_SOURCE_DIR}/cmake/translations.cmake)

# Generated type registration includes the headers by file name.
set(KIVO_DESKTOP_INCLUDE_DIRS "")
foreach(source IN LISTS KIVO_DESKTOP_SOURCES)
  get_filename_component(source_dir ${source} DIRECTORY)
  list(APPEND KIVO_DESKTOP_INCLUDE_DIRS ${source_dir})
endforeach()
list(REMOVE_DUPLICATES KIVO_DESKTOP_INCLUDE_DIRS)
target_include_directories(kivo_desktop PUBLIC ${CMAKE_SOURCE_DIR}/src ${KIVO_DESKTOP_INCLUDE_DIRS})
target_link_libraries(kivo_desktop PUBLIC kivo_core
  Qt6::Core Qt6::DBus Qt6::Gui Qt6::Network Qt6::Qml Qt6::Quick Qt6::QuickControls2 Qt6Keychain::Qt6Keychain)

qt_add_executable(kivo ${CMAKE_SOURCE_DIR}/src/desktop/main.cpp)
target_link_libraries(kivo PRIVATE kivo_desktop kivo_desktopplugin)
target_compile_definitions(kivo PRIVATE KIVO_VERSION="${PROJECT_VERSION}")
set_target_properties(kivo PROPERTIES WIN32_EXECUTABLE ON)
