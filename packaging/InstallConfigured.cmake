# Install-time rules (install(SCRIPT) from packaging/CMakeLists.txt) for the files that name
# installed paths: those follow the prefix given to `cmake --install --prefix` or to cpack,
# known only now. The profile of a /usr install lives in /etc (the Debian package's
# conffile), else under the prefix.
# Set beforehand: MARVOLT_PACKAGING_SOURCE, MARVOLT_PACKAGING_BINARY, MARVOLT_VERSION.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(marvolt_sysconf "/etc")
else()
  set(marvolt_sysconf "${CMAKE_INSTALL_PREFIX}/etc")
endif()
set(MARVOLT_BINDIR "${CMAKE_INSTALL_PREFIX}/bin")
set(MARVOLT_DATADIR "${CMAKE_INSTALL_PREFIX}/share")
set(MARVOLT_PROFILE "${marvolt_sysconf}/marvolt/marvolt.ini")
# A folder for each destination: installs into two places at once (cpack beside a
# `cmake --install`) do not write each other's files.
string(MD5 marvolt_where "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(out "${MARVOLT_PACKAGING_BINARY}/configured/${marvolt_where}")

configure_file("${MARVOLT_PACKAGING_SOURCE}/marvolt.service.in" "${out}/marvolt.service" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system" TYPE FILE FILES "${out}/marvolt.service")
file(INSTALL DESTINATION "${marvolt_sysconf}/marvolt" TYPE FILE RENAME marvolt.ini
     FILES "${MARVOLT_PACKAGING_SOURCE}/headless-profile")
foreach(page marvolt marvolt-replay marvolt-sim)
  configure_file("${MARVOLT_PACKAGING_SOURCE}/man/${page}.1" "${out}/${page}.1" @ONLY)
  file(INSTALL DESTINATION "${MARVOLT_DATADIR}/man/man1" TYPE FILE FILES "${out}/${page}.1")
endforeach()

# The package's copyright and changelog, where Debian keeps them; the changelog compressed as
# dpkg expects (gzip -9n: no name, no time, so the same sources give the same file).
file(INSTALL DESTINATION "${MARVOLT_DATADIR}/doc/marvolt" TYPE FILE FILES "${MARVOLT_PACKAGING_SOURCE}/debian/copyright")
execute_process(COMMAND gzip -9nc "${MARVOLT_PACKAGING_SOURCE}/debian/changelog" OUTPUT_FILE "${out}/changelog.gz"
                RESULT_VARIABLE marvolt_gzip)
if(NOT marvolt_gzip EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the changelog (${marvolt_gzip})")
endif()
file(INSTALL DESTINATION "${MARVOLT_DATADIR}/doc/marvolt" TYPE FILE FILES "${out}/changelog.gz")
