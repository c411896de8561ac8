# make uninstall: removes what make install put under DESTDIR/PREFIX.
#   DESTDIR=... cmake -DPREFIX=/usr/local -P packaging/uninstall.cmake
# Keep the list in step with the install rules in CMakeLists.txt and
# packaging/install-generated.cmake; the test package_install fails on any
# file left behind.
if(NOT PREFIX)
  message(FATAL_ERROR "usage: cmake -DPREFIX=<prefix> -P uninstall.cmake")
endif()
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${PREFIX}")
set(root "$ENV{DESTDIR}${prefix}")
set(files
    games/kaisla games/kaisla-perft games/kaisla-bench games/kaisla-book-check games/kaisla-polyglot
    share/games/kaisla/book.txt
    share/games/plugins/xboard/kaisla.eng
    share/games/plugins/logos/kaisla.png
    share/man/man6/kaisla.6 share/man/man6/kaisla-perft.6 share/man/man6/kaisla-bench.6
    share/man/man6/kaisla-book-check.6 share/man/man6/kaisla-polyglot.6)
foreach(file IN LISTS files)
  if(EXISTS "${root}/${file}" OR IS_SYMLINK "${root}/${file}")
    message(STATUS "Removing: ${root}/${file}")
    file(REMOVE "${root}/${file}")
  endif()
endforeach()
# Folders the install may have made, when nothing else is left in them
# (games/ itself belongs to the system).
foreach(dir share/games/kaisla share/games/plugins/xboard share/games/plugins/logos share/games/plugins
            share/games share/man/man6)
  if(IS_DIRECTORY "${root}/${dir}")
    file(GLOB left "${root}/${dir}/*" "${root}/${dir}/.*")
    if(NOT left)
      file(REMOVE_RECURSE "${root}/${dir}")
    endif()
  endif()
endforeach()
