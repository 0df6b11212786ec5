# The translation catalogues, one translations/kivo_<language>.ts each.
# Every build extracts the texts of the QML files and the bridge into all of
# them (lupdate; translations already made are kept, texts no longer used are
# dropped), compiles them (lrelease) and embeds the results at
# qrc:/i18n/kivo_<language>.qm, where main.cpp finds the system language's.
# kivo_en.ts holds the English source texts and is kept in the repository, so
# a translator starts from a copy of it. Locations are left out of the
# catalogues so that an edit elsewhere in a file leaves them unchanged.

file(GLOB KIVO_TS_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/kivo_*.ts)
set(KIVO_TRANSLATED_SOURCES ${KIVO_DESKTOP_SOURCES} ${KIVO_DESKTOP_QML} ${CMAKE_SOURCE_DIR}/src/desktop/main.cpp)
set(KIVO_LUPDATE_LIST ${CMAKE_BINARY_DIR}/i18n/sources.lst)
string(REPLACE ";" "\n" KIVO_LUPDATE_LINES "${KIVO_TRANSLATED_SOURCES}")
file(GENERATE OUTPUT ${KIVO_LUPDATE_LIST} CONTENT "${KIVO_LUPDATE_LINES}\n")

set(KIVO_QM_FILES "")
set(KIVO_LRELEASE_COMMANDS "")
foreach(ts_file IN LISTS KIVO_TS_FILES)
  get_filename_component(ts_name ${ts_file} NAME_WE)
  list(APPEND KIVO_QM_FILES ${CMAKE_BINARY_DIR}/i18n/${ts_name}.qm)
  list(APPEND KIVO_LRELEASE_COMMANDS COMMAND $<TARGET_FILE:Qt6::lrelease> -silent ${ts_file} -qm ${CMAKE_BINARY_DIR}/i18n/${ts_name}.qm)
endforeach()
add_custom_command(
  OUTPUT ${KIVO_QM_FILES}
  COMMAND $<TARGET_FILE:Qt6::lupdate> -silent -no-obsolete -locations none @${KIVO_LUPDATE_LIST} -ts ${KIVO_TS_FILES}
  ${KIVO_LRELEASE_COMMANDS}
  DEPENDS ${KIVO_TRANSLATED_SOURCES} ${KIVO_TS_FILES} ${KIVO_LUPDATE_LIST}
  COMMENT "Extracting and compiling the translation catalogues"
  VERBATIM)
qt_add_resources(kivo_desktop kivo_translations
  PREFIX /i18n
  BASE ${CMAKE_BINARY_DIR}/i18n
  FILES ${KIVO_QM_FILES})
