# Part of the install step (cmake --install, make install, make deb): writes
# the files that name installed paths for the prefix of this install, the xboard
# registration and the manual page, and installs them. KAISLA_SOURCE_DIR,
# KAISLA_BINARY_DIR and KAISLA_VERSION come from the top-level CMakeLists.txt.
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${CMAKE_INSTALL_PREFIX}")
set(KAISLA_BOOK_DIR "${prefix}/share/games/kaisla")
set(KAISLA_BOOK "${KAISLA_BOOK_DIR}/book.txt")
set(KAISLA_PLUGIN "${prefix}/share/games/plugins/xboard/kaisla.eng")
# The command a person gives xboard. The engine goes by its full path: root's
# PATH, and the PATH of other prefixes, lack games/.
set(KAISLA_COMMAND "${prefix}/games/kaisla --book ${KAISLA_BOOK} --log none")
# The registration's: xboard lists an engine by the text after the last "/" of
# its command, which would be "book.txt --log none" for the one above. So it
# runs the engine in the book's folder ("cd FOLDER;COMMAND" becomes xboard's
# -fd FOLDER) with the book named there, and is listed as
# "kaisla --book book.txt --log none".
set(KAISLA_REGISTERED_COMMAND "${prefix}/games/kaisla --book book.txt --log none")
set(KAISLA_REGISTRATION "cd ${KAISLA_BOOK_DIR};${KAISLA_REGISTERED_COMMAND}")
# The fixed first line xboard requires of every registration file (format 0.0),
# written by its character codes.
string(ASCII 112 108 117 103 105 110 32 115 112 101 99 32 48 46 48 KAISLA_REGISTRATION_HEADER)
if(prefix MATCHES "[ \t\"';\\\\]")
  message(FATAL_ERROR "xboard cannot run an engine whose path holds a blank, quote, semicolon or backslash: ${prefix}")
endif()

# The manual page writes them with \- for each minus, so that they can be
# copied from it.
foreach(name BOOK BOOK_DIR PLUGIN REGISTERED_COMMAND)
  string(REPLACE "-" "\\-" KAISLA_${name}_MAN "${KAISLA_${name}}")
endforeach()

# One folder per destination, so that installs to two places cannot mix.
string(MD5 tag "$ENV{DESTDIR}|${prefix}")
set(generated "${KAISLA_BINARY_DIR}/install-generated/${tag}")
configure_file("${KAISLA_SOURCE_DIR}/packaging/kaisla.eng.in" "${generated}/kaisla.eng" @ONLY)
configure_file("${KAISLA_SOURCE_DIR}/packaging/kaisla.6.in" "${generated}/kaisla.6" @ONLY)
# The tools share the engine's page.
set(pages "${generated}/kaisla.6")
foreach(tool kaisla-perft kaisla-bench kaisla-book-check kaisla-polyglot)
  file(CREATE_LINK kaisla.6 "${generated}/${tool}.6" SYMBOLIC)
  list(APPEND pages "${generated}/${tool}.6")
endforeach()

set(readable FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${generated}/kaisla.eng" DESTINATION "${prefix}/share/games/plugins/xboard" ${readable})
file(INSTALL ${pages} DESTINATION "${prefix}/share/man/man6" ${readable})

# On the real system (no DESTDIR), the step Debian's xboard needs to list the
# engine. With -autoInstall "ALL" (set in /etc/xboard/xboard.conf) xboard adds,
# at every start, each registration in /usr/share/games/plugins/xboard and
# /usr/local/share/games/plugins/xboard modified after the user's settings were
# last saved (-saveDate in ~/.xboardrc). Installing copies the build folder's
# modification time, which can be older than that: set it to now.
if("$ENV{DESTDIR}" STREQUAL "")
  file(TOUCH "${KAISLA_PLUGIN}")
  if(NOT prefix MATCHES "^/usr(/local)?$")
    message(STATUS "xboard reads engine registrations only under /usr and /usr/local: "
                   "start kaisla from it with  xboard -fcp '${KAISLA_COMMAND}'")
  endif()
endif()
