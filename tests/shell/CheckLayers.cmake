# Fails when a lower layer reaches upwards. The engine includes only the engine; the platform the
# engine and itself; the shell (shell/*.h, shell/*.cpp, not the screen libraries in its subfolders)
# the engine, the platform and itself. A header-only hand-over links fine, so includes are read
# from the sources; LINK_VIOLATIONS carries what the configure step found among the libraries.
# Usage: cmake -DROOT=<source dir> [-DLINK_VIOLATIONS=<list>] -P CheckLayers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()

set(problems "")
set(checked 0)

# layer folder | files to read | include prefixes it may use
set(layers
  "engine|engine/*.h,engine/*.cpp|engine/"
  "platform|platform/*.h,platform/*.cpp|engine/,platform/"
  "shell|shell/*.h,shell/*.cpp|engine/,platform/,shell/")

foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" fields "${layer}")
  list(GET fields 0 name)
  list(GET fields 1 patterns)
  list(GET fields 2 allowed)
  string(REPLACE "," ";" patterns "${patterns}")
  set(allowedText "${allowed}")
  string(REPLACE "," ";" allowed "${allowed}")
  set(globs "")
  foreach(pattern IN LISTS patterns)
    list(APPEND globs "${ROOT}/${pattern}")
  endforeach()
  # the engine and the platform are read with their subfolders; the shell's subfolders are above it
  if(name STREQUAL "shell")
    file(GLOB files ${globs})
  else()
    file(GLOB_RECURSE files ${globs})
  endif()
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
    file(RELATIVE_PATH rel "${ROOT}" "${file}")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      set(ok FALSE)
      foreach(prefix IN LISTS allowed)
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      endforeach()
      # the shell's own screen libraries sit above it
      if(name STREQUAL "shell" AND header MATCHES "^shell/[^/]+/")
        set(ok FALSE)
      endif()
      if(NOT ok)
        list(APPEND problems "${rel} includes \"${header}\" (the ${name} layer may include only ${allowedText})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "CheckLayers: no source files under ${ROOT}")
endif()
foreach(violation IN LISTS LINK_VIOLATIONS)
  list(APPEND problems "${violation}")
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Upward dependencies:\n  ${text}")
endif()
message(STATUS "CheckLayers: ${checked} files, no upward include or link")
