# Run at installation: copies every DLL that the programs and plugins import,
# and what those import in turn, beside the programs, then strips them when
# asked to. Windows matches DLL names regardless of case, and so does this
# (file(GET_RUNTIME_DEPENDENCIES) on a Linux host does not find Qt6Core.dll
# imported as such). A DLL found nowhere is part of Windows when MinGW has an
# import library for it; any other stops the installation, so no download
# lacks a DLL.
#
# In: executables, modules (the files to start from), dirs (where the DLLs
# are), mingw_lib (MinGW's import libraries), objdump, strip.

# An install script starts without the project's policies (IN_LIST, continue()).
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# The DLLs on offer by lower-case name; the first folder wins.
set(keys)
set(paths)
foreach(dir IN LISTS dirs)
  file(GLOB dlls LIST_DIRECTORIES false "${dir}/*.dll")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" key)
    if(NOT key IN_LIST keys)
      list(APPEND keys "${key}")
      list(APPEND paths "${dll}")
    endif()
  endforeach()
endforeach()

set(queue ${executables} ${modules})
set(seen)
set(copy)
set(missing)
while(queue)
  list(POP_FRONT queue file)
  execute_process(COMMAND "${objdump}" -p "${file}" OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: +" "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" key)
    if(key IN_LIST seen OR key MATCHES "^(api|ext)-ms-")
      continue()
    endif()
    list(APPEND seen "${key}")
    list(FIND keys "${key}" at)
    if(at GREATER -1)
      list(GET paths ${at} path)
      list(APPEND copy "${path}")
      list(APPEND queue "${path}")
    else()
      # winspool.drv and the like have their import library under the bare name too.
      string(REGEX REPLACE "\\.(dll|drv)$" "" base "${key}")
      if(NOT EXISTS "${mingw_lib}/lib${base}.a")
        list(APPEND missing "${name}")
      endif()
    endif()
  endforeach()
endwhile()
if(missing)
  message(FATAL_ERROR "No DLL found for: ${missing} (looked in ${dirs})")
endif()

file(INSTALL ${copy} DESTINATION "${CMAKE_INSTALL_PREFIX}" TYPE SHARED_LIBRARY)
if(CMAKE_INSTALL_DO_STRIP)
  file(GLOB_RECURSE binaries "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.exe")
  foreach(binary IN LISTS binaries)
    execute_process(COMMAND "${strip}" "${binary}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()
cmake_policy(POP)
