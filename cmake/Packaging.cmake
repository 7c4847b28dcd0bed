# cpack -G DEB (run in the build folder) packages what `cmake --install`
# installs, under /usr, with the Debian dependencies that dpkg-shlibdeps
# finds for the two programs.
set(CPACK_PACKAGE_NAME zurerudiz)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane Dev <dev@orvane.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ID3 tag editor for many MP3 files at once")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.orvane.com/zurerudiz/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvane Dev <dev@orvane.invalid>")
# The licence is proprietary (data/copyright, the metainfo): the archive
# area is non-free.
set(CPACK_DEBIAN_PACKAGE_SECTION non-free/sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The window's platform plugins and the trash are run-time needs no library
# link shows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils, audacious")
# The long description; CPack indents it and takes the summary above as
# its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Orvane ZurErudiz loads a folder of MP3 files and lists every file twice:
with its ID3v1.1 tag and with its ID3v2.x tag, together with the facts of
its MPEG audio and the outcome of the last operation on it. Select rows,
then write fields, fill tags from file and folder names, rename and move
files from their tags, correct capitalisation, copy or synchronise the two
tag versions, remove tags, edit lyrics and cover pictures, and export the
lists.

The package holds the desktop program zurerudiz and its command-line twin
zurerudiz-cli, which runs every operation from scripts.")

include(CPack)
