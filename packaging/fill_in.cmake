# Run at install time (install(CODE)): copies a file of this folder into the
# installed tree with @VERSION@, @DATADIR@, @DEMO@ and @MAINTAINER@ filled in from the
# prefix it is being installed under, so the paths in the man pages and the
# desktop entry are right for `cmake --install --prefix P` as for the package.
# Man pages are compressed as Debian keeps them.
#   vren_fill_in(SOURCE DESTINATION-RELATIVE-TO-PREFIX VERSION [GZIP])
function(vren_fill_in source destination version)
  set(prefix "${CMAKE_INSTALL_PREFIX}")
  set(VERSION "${version}")
  set(MAINTAINER "${VREN_MAINTAINER}")
  set(DATADIR "${prefix}/share")
  set(DEMO "${prefix}/${VREN_LIBEXECDIR}/vrenmess/vrenmess-demo")
  file(READ "${source}" text)
  string(CONFIGURE "${text}" text @ONLY)
  set(target "$ENV{DESTDIR}${prefix}/${destination}")
  get_filename_component(directory "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${directory}")
  message(STATUS "Installing: ${target}")
  file(WRITE "${target}" "${text}")
  if(ARGN STREQUAL "GZIP")
    execute_process(COMMAND gzip -9nf "${target}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip ${target} failed")
    endif()
  endif()
endfunction()
