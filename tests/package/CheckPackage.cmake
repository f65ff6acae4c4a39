# The install rules and the Debian package, checked as a user or dpkg would see them.
#   cmake -DMODE=install|deb -DBUILD_DIR=<build> -DWORK=<scratch folder> -DVERSION=<x.y.z>
#         -DCPACK=<cpack> -P tests/package/CheckPackage.cmake
# install: `cmake --install` into a DESTDIR for the prefixes /usr and /opt/marvolt; exactly the
#          expected files land, the paths inside the unit and the man pages follow the prefix,
#          and the installed programs run.
# deb:     `cpack -G DEB`; the package's control fields, dependencies, conffiles, maintainer
#          scripts and contents (dpkg-deb), and the programs unpacked from it run.
# Without dpkg-deb the deb mode says "dpkg-deb not found" and checks nothing (CTest: skipped).
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

# Runs a command; fails unless it exits 0. OUT receives its standard output.
function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    fail("`${cmd}` exited with ${rc}:\n${o}\n${e}")
  endif()
  set(${out} "${o}" PARENT_SCOPE)
endfunction()

function(expect_match text regex what)
  if(NOT text MATCHES "${regex}")
    fail("${what}: no match for \"${regex}\" in:\n${text}")
  endif()
endfunction()

function(expect_no_match text regex what)
  if(text MATCHES "${regex}")
    fail("${what}: \"${CMAKE_MATCH_0}\" should not be there:\n${text}")
  endif()
endfunction()

# The files every install holds, relative to the prefix (share/...) or absolute (the profile).
function(expected_files prefix sysconf out)
  set(files
    bin/marvolt bin/marvolt-replay bin/marvolt-sim
    lib/systemd/system/marvolt.service
    share/applications/marvolt.desktop
    share/icons/hicolor/scalable/apps/marvolt.svg
    share/man/man1/marvolt.1 share/man/man1/marvolt-replay.1 share/man/man1/marvolt-sim.1
    share/doc/marvolt/README.md share/doc/marvolt/changelog.gz share/doc/marvolt/copyright
    share/marvolt/demo.txt)
  list(TRANSFORM files PREPEND "${prefix}/")
  list(APPEND files "${sysconf}/marvolt/marvolt.ini")
  list(TRANSFORM files REPLACE "^/" "")
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# The installed programs: help, and the demo recording through marvolt-replay.
function(check_programs root prefix)
  run(o "${root}${prefix}/bin/marvolt-replay" --help)
  expect_match("${o}" "^usage: marvolt-replay " "marvolt-replay --help")
  run(o "${root}${prefix}/bin/marvolt-sim" --help)
  expect_match("${o}" "--udp" "marvolt-sim --help")
  run(o ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM "${root}${prefix}/bin/marvolt-replay" --quiet --stations
      "${root}${prefix}/share/marvolt/demo.txt")
  expect_match("${o}" "\nStations\t[^\n]*\t[0-9]+\t" "the installed demo recording replayed")
endfunction()

# The files that name installed paths: the unit, the man pages and the desktop entry.
function(check_contents root prefix sysconf)
  file(READ "${root}${prefix}/lib/systemd/system/marvolt.service" unit)
  expect_match("${unit}"
    "\nExecStart=${prefix}/bin/marvolt --headless --profile ${sysconf}/marvolt/marvolt.ini\n" "marvolt.service")
  foreach(line "User=marvolt" "SupplementaryGroups=dialout" "StateDirectory=marvolt" "WantedBy=multi-user.target")
    expect_match("${unit}" "\n${line}\n" "marvolt.service")
  endforeach()
  find_program(analyze systemd-analyze)
  if(analyze)
    # systemd reads the unit without a word (an unknown key or a bad value is only warned
    # of); verify wants the program at the path the unit names, so a copy names the one here.
    string(REPLACE "ExecStart=${prefix}/bin/" "ExecStart=${root}${prefix}/bin/" copy "${unit}")
    file(WRITE "${root}.verify/marvolt.service" "${copy}")
    execute_process(COMMAND ${analyze} verify --man=no "${root}.verify/marvolt.service"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
    if(NOT rc EQUAL 0 OR NOT "${o}${e}" STREQUAL "")
      fail("systemd-analyze verify marvolt.service (${rc}):\n${o}${e}")
    endif()
  endif()
  file(READ "${root}${prefix}/share/applications/marvolt.desktop" desktop)
  foreach(line "Type=Application" "Exec=marvolt" "Icon=marvolt")
    expect_match("${desktop}" "\n${line}\n" "marvolt.desktop")
  endforeach()
  file(READ "${root}${sysconf}/marvolt/marvolt.ini" profile)
  expect_match("${profile}" "\n\\[Web\\]\n([^[]*\n)?Enabled=1\n" "the service's profile")

  find_program(groff groff)
  foreach(page marvolt marvolt-replay marvolt-sim)
    set(file "${root}${prefix}/share/man/man1/${page}.1")
    file(READ "${file}" text)
    expect_no_match("${text}" "@[A-Z_]+@" "${page}.1")
    if(groff)
      # -ww: every warning; a page that man would show with a fault prints one.
      execute_process(COMMAND ${groff} -man -ww -z -Tutf8 "${file}" RESULT_VARIABLE rc ERROR_VARIABLE e)
      if(NOT rc EQUAL 0 OR NOT e STREQUAL "")
        fail("${page}.1: groff warns:\n${e}")
      endif()
    endif()
  endforeach()
  # Debian's machine-readable copyright, and a changelog dpkg reads whose last entry is this version.
  file(READ "${root}${prefix}/share/doc/marvolt/copyright" copyright)
  expect_match("${copyright}" "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
               "copyright")
  expect_match("${copyright}" "\n\nFiles: \\*\nCopyright: [^\n]+\nLicense: [^\n]+\n" "copyright")
  find_program(parsechangelog dpkg-parsechangelog)
  if(parsechangelog)
    run(o gzip -dc "${root}${prefix}/share/doc/marvolt/changelog.gz")
    file(WRITE "${root}.changelog" "${o}")
    run(fields ${parsechangelog} -l "${root}.changelog")
    expect_match("${fields}" "\nVersion: ${VERSION}\n" "changelog: the last entry's version")
    expect_match("${fields}" "(^|\n)Maintainer: [^\n]+\n" "changelog: the maintainer")
    string(REGEX MATCH "(^|\n)Maintainer: ([^\n]+)\n" m "${fields}")
    set_property(GLOBAL PROPERTY marvolt_changelog_maintainer "${CMAKE_MATCH_2}")
  endif()
  file(READ "${root}${prefix}/share/man/man1/marvolt.1" page)
  expect_match("${page}" "${sysconf}/marvolt/marvolt.ini" "marvolt.1 names the service's profile")
  expect_match("${page}" "${prefix}/share/marvolt/demo.txt" "marvolt.1 names the demo recording")
endfunction()

if(MODE STREQUAL "install")
  # prefix | where the service's profile goes
  foreach(case "/usr|/etc" "/opt/marvolt|/opt/marvolt/etc")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 prefix)
    list(GET case 1 sysconf)
    string(MD5 tag "${prefix}")
    set(root "${WORK}/${tag}")
    file(REMOVE_RECURSE "${root}")
    run(o ${CMAKE_COMMAND} -E env "DESTDIR=${root}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")

    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
    list(SORT found)
    expected_files("${prefix}" "${sysconf}" want)
    if(NOT found STREQUAL want)
      list(JOIN found "\n  " f)
      list(JOIN want "\n  " w)
      fail("prefix ${prefix}: installed\n  ${f}\nexpected\n  ${w}")
    endif()
    foreach(exe marvolt marvolt-replay marvolt-sim)
      execute_process(COMMAND test -x "${root}${prefix}/bin/${exe}" RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        fail("${prefix}/bin/${exe} is not executable")
      endif()
    endforeach()
    check_contents("${root}" "${prefix}" "${sysconf}")
    check_programs("${root}" "${prefix}")
  endforeach()

elseif(MODE STREQUAL "deb")
  find_program(dpkg_deb dpkg-deb)
  find_program(dpkg dpkg)
  if(NOT dpkg_deb OR NOT dpkg)
    message(STATUS "dpkg-deb not found: the package is not checked")
    return()
  endif()
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  run(o ${CMAKE_COMMAND} -E chdir "${BUILD_DIR}" "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}")
  file(GLOB debs "${WORK}/*.deb")
  run(arch ${dpkg} --print-architecture)
  string(STRIP "${arch}" arch)
  if(NOT debs STREQUAL "${WORK}/marvolt_${VERSION}_${arch}.deb")
    fail("cpack made \"${debs}\", expected marvolt_${VERSION}_${arch}.deb")
  endif()

  run(info ${dpkg_deb} --info "${debs}")
  foreach(field "Package: marvolt" "Version: ${VERSION}" "Architecture: ${arch}" "Section: misc"
                "Maintainer: [^\n]+" "Description: [^\n]+\n  [^\n]+")
    expect_match("${info}" "\n ${field}\n" "dpkg-deb --info")
  endforeach()
  string(REGEX MATCH "\n Maintainer: ([^\n]+)\n" m "${info}")
  set(maintainer "${CMAKE_MATCH_1}")
  if(NOT info MATCHES "\n Depends: ([^\n]*)\n")
    fail("dpkg-deb --info: no Depends:\n${info}")
  endif()
  set(depends "${CMAKE_MATCH_1}")
  # Linked (dpkg-shlibdeps or the list) and loaded at run time.
  foreach(package libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6serialport6
                  libqt6sql6 libqt6charts6 libqt6httpserver6 qt6-qpa-plugins libqt6sql6-sqlite adduser)
    expect_match("${depends}" "(^|, )${package}( \\([^)]*\\))?(,|$)" "Depends")
  endforeach()
  expect_match("${info}" "\n Recommends: fonts-dejavu-core\n" "dpkg-deb --info")

  run(conffiles ${dpkg_deb} --info "${debs}" conffiles)
  if(NOT conffiles STREQUAL "/etc/marvolt/marvolt.ini\n")
    fail("conffiles: \"${conffiles}\"")
  endif()
  # The maintainer scripts: executable, and they never enable the service.
  foreach(script postinst prerm postrm)
    expect_match("${info}" "\n +[0-9]+ bytes, +[0-9]+ lines +\\* +${script} +#!/bin/sh\n" "dpkg-deb --info (${script})")
    run(text ${dpkg_deb} --info "${debs}" ${script})
    expect_no_match("${text}" "systemctl[^\n]*enable" "${script}")
    file(WRITE "${WORK}/${script}" "${text}")
    run(o sh -n "${WORK}/${script}")
  endforeach()
  run(postinst ${dpkg_deb} --info "${debs}" postinst)
  expect_match("${postinst}" "adduser [^\n]*--system[^\n]* marvolt" "postinst makes the user")
  expect_match("${postinst}" "adduser marvolt dialout" "postinst puts the user into dialout")

  # Every file under /usr or /etc, owned by root, none under /usr/local; the same list as
  # `cmake --install --prefix /usr` puts.
  run(contents ${dpkg_deb} --contents "${debs}")
  string(REGEX MATCHALL "[^\n]+" rows "${contents}")
  set(found "")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^([-dl])[^ ]+ root/root +[0-9]+ [^ ]+ [^ ]+ \\./(.*)$")
      fail("dpkg-deb --contents: a row not owned by root/root or not understood: ${row}")
    endif()
    if(CMAKE_MATCH_1 STREQUAL "-")
      list(APPEND found "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  list(SORT found)
  expected_files(/usr /etc want)
  if(NOT found STREQUAL want)
    list(JOIN found "\n  " f)
    list(JOIN want "\n  " w)
    fail("the package holds\n  ${f}\nexpected\n  ${w}")
  endif()

  set(root "${WORK}/unpacked")
  run(o ${dpkg_deb} -x "${debs}" "${root}")
  check_contents("${root}" /usr /etc)
  check_programs("${root}" /usr)
  get_property(from_changelog GLOBAL PROPERTY marvolt_changelog_maintainer)
  if(from_changelog AND NOT from_changelog STREQUAL maintainer)
    fail("the Maintainer field \"${maintainer}\" is not the changelog's \"${from_changelog}\"")
  endif()
else()
  fail("MODE must be install or deb, not \"${MODE}\"")
endif()
