# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh makes one).
#
# Dependencies are read from the binaries (dpkg-shlibdeps): Qt Widgets and the PulseAudio client
# library, which plays the key clicks. Besides those the package needs:
#   - the fonts that stand in for the designed faces (the practice keyboard is laid out for their
#     metrics): fonts-liberation2, fonts-dejavu-core;
#   - a sound server for the key clicks; any desktop has one, so it is only recommended. The clicks
#     are WAV files decoded by the add-in itself, so no media framework is needed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillow)
set(CPACK_PACKAGE_VENDOR Lakemoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillow Developers <dev@quillow.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-typing tutor with key drills and statistics")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillow teaches touch typing. It drills the keys one at a time, naming the\n\
finger that strikes each one beside a drawn keyboard, then has you copy lines\n\
of words and short stories. Every keystroke is answered with a green or red\n\
flash and a click, and the statistics of a session show accuracy, typing\n\
speed and the keys missed most.\n\
.\n\
Quillow is an add-in of the small document host quillow-host, which sets it\n\
up for the user at its first start.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUILLOW_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.lakemoor.example/quillow)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "pulseaudio | pipewire-pulse")
# CPack installs without building the tests and benchmarks first: scripts/package.sh builds what the
# package holds before it packages.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
