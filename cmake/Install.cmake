# Installing like a desktop program: the executable, its menu entry and icon, AppStream
# metadata, the manual that F1 opens, the README; and a .deb built from the same rules
# (cpack -G DEB in the build folder).
include(GNUInstallDirs)

set(BRANTELO_APP_ID io.github.quorvane.Brantelo)
set(BRANTELO_MANUAL_DIR ${CMAKE_INSTALL_DATADIR}/brantelo/manual)

# F1 finds the installed manual from the executable's own folder, so a copy installed under
# any prefix (/usr, /usr/local, /opt/...) opens its own manual.
file(RELATIVE_PATH manual_from_bindir ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${BRANTELO_MANUAL_DIR}/index.html)
target_compile_definitions(brantelo_dialogs PRIVATE BRANTELO_MANUAL_FROM_BINDIR="${manual_from_bindir}")

# The executable keeps its name (it gives the window caption and the settings file); the
# lower-case link is what people type.
install(TARGETS Brantelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
file(CREATE_LINK Brantelo ${PROJECT_BINARY_DIR}/packaging/brantelo SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/packaging/brantelo DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES packaging/${BRANTELO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(packaging/${BRANTELO_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${BRANTELO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${BRANTELO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The theme's icons are rendered from the same painting as the window icon.
add_executable(brantelo_render_icons packaging/RenderIcons.cpp)
target_link_libraries(brantelo_render_icons PRIVATE brantelo_platform Qt6::Gui)
set(icon_theme ${PROJECT_BINARY_DIR}/packaging/icons/hicolor)
set(icon_sizes 16 22 24 32 48 64 128 256)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files ${icon_theme}/${size}x${size}/apps/${BRANTELO_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:brantelo_render_icons> ${icon_theme} ${BRANTELO_APP_ID} ${icon_sizes}
  DEPENDS brantelo_render_icons
  COMMENT "Rendering the program icon for the icon theme"
  VERBATIM)
add_custom_target(brantelo_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_theme} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

install(DIRECTORY docs/manual/ DESTINATION ${BRANTELO_MANUAL_DIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brantelo)

# The .deb. Linked libraries are found by dpkg-shlibdeps; what the program loads at run time
# without linking it is named here: GStreamer's plugins for sound and video and the fonts that
# measure like Arial. Qt's JPEG and X11 plugins come with libqt6gui6 and its media plugin with
# libqt6multimedia6, both linked; Wayland and further picture formats are recommended.
set(CPACK_PACKAGE_NAME brantelo)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Volleyball scoreboard for sports halls")
set(CPACK_PACKAGE_DESCRIPTION
  "One operator at one PC with two screens keeps the score of a volleyball match: the operator console on the PC's own monitor and a borderless scoreboard over a second monitor, a TV set or a projector. Points, sets, timeouts, serve, side change, clock and technical timeouts, a running text line, team logos and pictures, video clips.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/quorvane/brantelo)
# The shared libraries (Qt, libqrencode4 for the remote's QR code, ...) come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
