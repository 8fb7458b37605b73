# Installation in the usual places (binaries, game data, desktop entry, icons, AppStream
# metadata, manual page, the leaderboard's example systemd unit) and the .deb package.
include(GNUInstallDirs)

# The public addresses are placeholders under the reserved .example domain until the game
# has a home page: set them for a release (empty leaves the element out).
set(SPRINT_APP_ID "io.github.sprint_game.sprint" CACHE STRING "Desktop and AppStream identifier (reverse DNS)")
set(SPRINT_HOMEPAGE_URL "https://sprint.example/" CACHE STRING "The game's home page, for the AppStream metadata")
set(SPRINT_SCREENSHOT_URL "https://sprint.example/screenshots/race.png" CACHE STRING
  "Web address of docs/race.png, for the AppStream metadata")
set(SPRINT_RELEASE_DATE "2026-12-25")
set(SPRINT_EXEC "sprint")

set(SPRINT_DIST ${CMAKE_BINARY_DIR}/dist)
configure_file(${CMAKE_SOURCE_DIR}/dist/sprint.desktop.in ${SPRINT_DIST}/${SPRINT_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/sprint.metainfo.xml.in ${SPRINT_DIST}/metainfo.xml.in @ONLY)
# Without the web addresses the metadata leaves out the home page and the screenshot.
file(READ ${SPRINT_DIST}/metainfo.xml.in SPRINT_METAINFO)
if(NOT SPRINT_HOMEPAGE_URL)
  string(REGEX REPLACE "  <url type=\"homepage\"></url>\n" "" SPRINT_METAINFO "${SPRINT_METAINFO}")
endif()
if(NOT SPRINT_SCREENSHOT_URL)
  string(REGEX REPLACE "  <screenshots>.*</screenshots>\n" "" SPRINT_METAINFO "${SPRINT_METAINFO}")
endif()
file(WRITE ${SPRINT_DIST}/${SPRINT_APP_ID}.metainfo.xml "${SPRINT_METAINFO}")

# The example unit names the installed service program.
file(READ ${CMAKE_SOURCE_DIR}/server/deploy/sprint-leaderboard.service SPRINT_UNIT)
string(REPLACE "/usr/bin/sprint-leaderboard" "${CMAKE_INSTALL_FULL_BINDIR}/sprint-leaderboard" SPRINT_UNIT
  "${SPRINT_UNIT}")
string(REPLACE "/var/lib/" "${CMAKE_INSTALL_FULL_LOCALSTATEDIR}/lib/" SPRINT_UNIT "${SPRINT_UNIT}")
file(WRITE ${SPRINT_DIST}/sprint-leaderboard.service "${SPRINT_UNIT}")

# The icons: the window's icon painted at the usual hicolor sizes at build time.
set(SPRINT_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(OUTPUT ${SPRINT_ICON_DIR}/512x512/apps/${SPRINT_APP_ID}.png
  COMMAND sprint-make-icons ${SPRINT_ICON_DIR} ${SPRINT_APP_ID}
  DEPENDS sprint-make-icons
  COMMENT "Game icons at the hicolor sizes")
add_custom_target(sprint_icons ALL DEPENDS ${SPRINT_ICON_DIR}/512x512/apps/${SPRINT_APP_ID}.png)

install(TARGETS sprint sprint-leaderboard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/game/assets/sounds DESTINATION ${CMAKE_INSTALL_DATADIR}/sprint
  FILES_MATCHING PATTERN "*.wav")
install(FILES ${CMAKE_SOURCE_DIR}/game/assets/privacy.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/sprint)
install(FILES ${SPRINT_DIST}/${SPRINT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SPRINT_DIST}/${SPRINT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${SPRINT_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${SPRINT_DIST}/sprint-leaderboard.service DESTINATION lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page, made from the program's own --help and --version.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  add_custom_command(OUTPUT ${SPRINT_DIST}/sprint.6
    COMMAND ${HELP2MAN} --no-info --section=6 --name "a 3D sprint racing game"
            --output=${SPRINT_DIST}/sprint.6 $<TARGET_FILE:sprint>
    DEPENDS sprint
    COMMENT "Manual page from sprint --help")
  add_custom_target(sprint_manpage ALL DEPENDS ${SPRINT_DIST}/sprint.6)
  install(FILES ${SPRINT_DIST}/sprint.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no manual page (scripts/install-deps.sh installs it)")
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "sprint")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D sprint racing game")
set(CPACK_PACKAGE_DESCRIPTION "Create racers, pick an event (60 m, 100 m, 200 m, 400 m) and run it from the blocks
against bots and ghosts of earlier runs by alternating two run buttons. Includes the
game's own leaderboard service (sprint-leaderboard) with an example systemd unit.")
set(CPACK_PACKAGE_CONTACT "The sprint developers")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface font is found through fontconfig at run time; the software renderer
# lets the game start where there is no GPU driver; the sound mixer is loaded when sound
# opens, so the shared-library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, libgl1-mesa-dri, libsdl2-mixer-2.0-0")
set(CPACK_STRIP_FILES ON)
include(CPack)
