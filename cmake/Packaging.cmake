# What is installed besides the programs (manual pages, AppStream metadata, the documents in
# share/doc/loomgate) and the Debian package made of it all with CPack (scripts/package.sh).
# The package's version is the project's; its run-time dependencies are computed from the
# libraries the programs link (dpkg-shlibdeps), plus the Qt platform plugins, which nothing
# links but the window and the converter load at start.
include(GNUInstallDirs)

# The date of the release the project version names (the changelog and the metadata say it).
set(LOOMGATE_RELEASE_DATE 2026-12-13)
set(LOOMGATE_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 12:00:00 +0000")
set(LOOMGATE_APPSTREAM_ID example.kestrun_media.Loomgate)
set(LOOMGATE_HOME_PAGE https://www.kestrun-media.example/)
set(LOOMGATE_CONTACT_ADDRESS loomgate@kestrun-media.example)

set(packaging_in ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

configure_file(${packaging_in}/loomgate.metainfo.xml.in
               ${packaging_out}/${LOOMGATE_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_out}/${LOOMGATE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Files compressed as Debian wants them (gzip -9, no name or time stamp inside).
function(loomgate_gzip input output)
  execute_process(COMMAND gzip -9 -n -c ${input} OUTPUT_FILE ${output}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(page loomgate loomgate-cli)
  configure_file(${packaging_in}/man/${page}.1.in ${packaging_out}/man/${page}.1 @ONLY)
  loomgate_gzip(${packaging_out}/man/${page}.1 ${packaging_out}/man/${page}.1.gz)
  install(FILES ${packaging_out}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# share/doc/loomgate: the README, the licence in Debian's copyright format and the changelog.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(LOOMGATE_LICENSE_TEXT " ${licence}")
configure_file(${packaging_in}/copyright.in ${packaging_out}/copyright @ONLY)
configure_file(${packaging_in}/changelog.in ${packaging_out}/changelog @ONLY)
loomgate_gzip(${packaging_out}/changelog ${packaging_out}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${packaging_out}/copyright
              ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/loomgate)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME loomgate)
set(CPACK_PACKAGE_VENDOR "Kestrun Media")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kestrun Media <${LOOMGATE_CONTACT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "turn cross-stitch designs into stitch files for embroidery machines")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LOOMGATE_HOME_PAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The lines below the summary (CPack puts the summary first).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Loomgate turns cross-stitch designs (.csd, .pad, .csc, .cscp and XML-wrapped
designs) into stitch files for home embroidery machines: PES, JEF and VP3.
Every cell is sewn as a real cross and each connected group of one colour in
one continuous run; designs larger than the hoop are split into pieces. Beside
each stitch file it writes a colour translation document and a preview picture.
.
The package holds the window (loomgate) and the command-line converter
(loomgate-cli), which writes the same files.")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
