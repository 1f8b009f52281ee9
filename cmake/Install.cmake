# Installed layout: the bundle (the directory holding the executable and the
# root helper of updates, which an update replaces as a whole) under
# lib/orvane, a launcher link in bin, the desktop entry that registers
# orvane:// addresses, the polkit action of the helper, the icons, the
# software centre's metadata and the manual page.
include(GNUInstallDirs)

set(ORVANE_BUNDLE_DIR "${CMAKE_INSTALL_LIBDIR}/orvane")

install(TARGETS orvane orvane-installer-racine RUNTIME DESTINATION ${ORVANE_BUNDLE_DIR})

# The desktop entry names the executable by its final path, known only at
# install time (cmake --install --prefix may differ from the configured one).
set(ORVANE_BUNDLE_EXECUTABLE "@ORVANE_INSTALLED_EXECUTABLE@")
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/com.orvane.mac.desktop.in
  ${PROJECT_BINARY_DIR}/packaging/${ORVANE_IDENTIFIER}.desktop.in @ONLY)
install(CODE "
  set(ORVANE_INSTALLED_EXECUTABLE \"\${CMAKE_INSTALL_PREFIX}/${ORVANE_BUNDLE_DIR}/orvane\")
  set(entree \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${ORVANE_IDENTIFIER}.desktop\")
  configure_file(\"${PROJECT_BINARY_DIR}/packaging/${ORVANE_IDENTIFIER}.desktop.in\" \"\${entree}\" @ONLY)
  message(STATUS \"Installing: \${entree}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entree}\")
")

# The polkit action names the helper by its final path too.
set(ORVANE_POLKIT_ACTION "${ORVANE_IDENTIFIER}.installer-mise-a-jour")
set(ORVANE_INSTALLED_BUNDLE "@ORVANE_INSTALLED_BUNDLE@")
set(ORVANE_INSTALLED_HELPER "@ORVANE_INSTALLED_HELPER@")
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/com.orvane.mac.installer-mise-a-jour.policy.in
  ${PROJECT_BINARY_DIR}/packaging/${ORVANE_POLKIT_ACTION}.policy.in @ONLY)
install(CODE "
  set(ORVANE_INSTALLED_BUNDLE \"\${CMAKE_INSTALL_PREFIX}/${ORVANE_BUNDLE_DIR}\")
  set(ORVANE_INSTALLED_HELPER \"\${ORVANE_INSTALLED_BUNDLE}/orvane-installer-racine\")
  set(action \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/polkit-1/actions/${ORVANE_POLKIT_ACTION}.policy\")
  configure_file(\"${PROJECT_BINARY_DIR}/packaging/${ORVANE_POLKIT_ACTION}.policy.in\" \"\${action}\" @ONLY)
  message(STATUS \"Installing: \${action}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${action}\")
")

foreach(taille 32x32 128x128 256x256)
  install(FILES ${PROJECT_SOURCE_DIR}/app/icons/${taille}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${taille}/apps
    RENAME ${ORVANE_IDENTIFIER}.png)
endforeach()

install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"../${ORVANE_BUNDLE_DIR}/orvane\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/orvane\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/orvane\")
")

# What the software centre shows of the app (AppStream) and the manual page,
# naming the site, with the release history: packaging/linux/versions, this
# build's version first when it is not listed yet (dated by the build, or by
# SOURCE_DATE_EPOCH).
string(REGEX REPLACE "^https://([^:/]+).*$" "\\1" ORVANE_SITE_HOST "${ORVANE_SITE_ORIGIN}")
set(versions_publiees ${PROJECT_SOURCE_DIR}/packaging/linux/versions)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${versions_publiees})
file(STRINGS ${versions_publiees} lignes REGEX "^[^#]")
set(ORVANE_RELEASES "")
set(ORVANE_RELEASE_DATE "")
foreach(ligne ${lignes})
  string(REGEX MATCH "^([^\t]+)\t([0-9]+-[0-9]+-[0-9]+)$" ok "${ligne}")
  if(NOT ok)
    message(FATAL_ERROR "packaging/linux/versions: not a version and a date: '${ligne}'")
  endif()
  string(APPEND ORVANE_RELEASES "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\"/>\n")
  if(CMAKE_MATCH_1 STREQUAL ORVANE_VERSION)
    set(ORVANE_RELEASE_DATE ${CMAKE_MATCH_2})
  endif()
endforeach()
if(NOT ORVANE_RELEASE_DATE)
  string(TIMESTAMP ORVANE_RELEASE_DATE "%Y-%m-%d" UTC)
  set(ORVANE_RELEASES "    <release version=\"${ORVANE_VERSION}\" date=\"${ORVANE_RELEASE_DATE}\"/>\n${ORVANE_RELEASES}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/com.orvane.mac.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${ORVANE_IDENTIFIER}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${ORVANE_IDENTIFIER}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/orvane.1.in ${PROJECT_BINARY_DIR}/packaging/orvane.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/orvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
