# One layer of the library, declared in its folder's CMakeLists.txt:
#
#   karvel_layer(<name>
#     [INTERNAL]                   its headers are the library's own, not installed
#     [PUBLIC_HEADERS <file>...]   with INTERNAL: the headers that are installed all the same
#     [LAYERS <layer>...]          the layers its code includes
#     [PACKAGES <package>...]      outside packages (find_package) on POSIX systems
#     [LINK <library>...]          what it links on POSIX systems (targets of the PACKAGES, system libraries)
#     [WIN32_LINK <library>...]    the system libraries it links on Windows
#     [PKG_CONFIG <module>...]     pkg-config modules the static library needs on POSIX systems
#     [DEBIAN <package>...])       Debian packages that building it needs
#
# makes the object library karvel_<name> from the folder's sources, those of
# its detail/ folder, and (for the platform layer) those of posix/ or win32/.
# The declarations are the one list of the layer's dependencies:
# scripts/check-layers holds the includes of the folder to LAYERS (an
# include of any other layer fails), .clang-tidy is given the folders,
# scripts/install-deps installs the DEBIAN packages, and the installed CMake
# package and karvel.pc name the PACKAGES and PKG_CONFIG modules again for
# the users of the static library. A layer's public headers are those of its
# folder itself (of an INTERNAL layer, its PUBLIC_HEADERS only); those under
# detail/ are internal and never installed.
#
# The library Karvel::karvel is the sum of the layers (karvel_library()).

# What the library and its users compile with on Windows: the C run-time's
# standard printf, the lean system headers, no min and max macros.
if(WIN32)
  set(KARVEL_WIN32_DEFINITIONS __USE_MINGW_ANSI_STDIO=1 WIN32_LEAN_AND_MEAN NOMINMAX)
else()
  set(KARVEL_WIN32_DEFINITIONS)
endif()

define_property(GLOBAL PROPERTY KARVEL_LAYERS BRIEF_DOCS "The library's layers" FULL_DOCS "Names, in declaration order")

function(karvel_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "INTERNAL" "" "PUBLIC_HEADERS;LAYERS;PACKAGES;LINK;WIN32_LINK;PKG_CONFIG;DEBIAN")
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "karvel_layer(${name}): unknown words ${L_UNPARSED_ARGUMENTS}")
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/detail/*.cpp)
  if(WIN32)
    file(GLOB system_srcs CONFIGURE_DEPENDS ${dir}/win32/*.cpp)
  else()
    file(GLOB system_srcs CONFIGURE_DEPENDS ${dir}/posix/*.cpp)
  endif()
  if(L_INTERNAL)
    list(TRANSFORM L_PUBLIC_HEADERS PREPEND ${dir}/ OUTPUT_VARIABLE hdrs)
  else()
    file(GLOB hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  endif()

  set(target karvel_${name})
  add_library(${target} OBJECT ${srcs} ${system_srcs})
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE ${KARVEL_WARNINGS})
  target_compile_definitions(${target} PRIVATE KARVEL_BUILDING_LIBRARY=1)
  target_include_directories(${target} PUBLIC ${KARVEL_SOURCE_ROOT} ${KARVEL_INCLUDE_DIR})
  target_compile_definitions(${target} PUBLIC ${KARVEL_WIN32_DEFINITIONS})
  foreach(layer IN LISTS L_LAYERS)
    target_link_libraries(${target} PUBLIC karvel_${layer})
  endforeach()
  if(WIN32)
    set(links ${L_WIN32_LINK})
  else()
    foreach(package IN LISTS L_PACKAGES)
      find_package(${package} REQUIRED GLOBAL)
      set_property(GLOBAL APPEND PROPERTY KARVEL_CONFIG_DEPENDENCIES "find_dependency(${package})")
    endforeach()
    set(links ${L_LINK})
    set_property(GLOBAL APPEND PROPERTY KARVEL_PC_REQUIRES ${L_PKG_CONFIG})
  endif()
  target_link_libraries(${target} PRIVATE ${links})
  set_property(GLOBAL APPEND PROPERTY KARVEL_LINKS ${links})

  set_property(GLOBAL APPEND PROPERTY KARVEL_LAYERS ${name})
  set_property(GLOBAL APPEND PROPERTY KARVEL_PUBLIC_HEADERS ${hdrs})
endfunction()

# The library as one static archive of every layer's objects, with the
# layers' outside link requirements (KARVEL_LINKS, KARVEL_PC_LIBS_EXTRA for
# karvel.pc's Libs line).
function(karvel_library)
  get_property(layers GLOBAL PROPERTY KARVEL_LAYERS)
  get_property(links GLOBAL PROPERTY KARVEL_LINKS)
  add_library(karvel STATIC)
  add_library(Karvel::karvel ALIAS karvel)
  foreach(layer IN LISTS layers)
    target_sources(karvel PRIVATE $<TARGET_OBJECTS:karvel_${layer}>)
  endforeach()
  target_compile_features(karvel PUBLIC cxx_std_20)
  target_include_directories(karvel PUBLIC
    $<BUILD_INTERFACE:${KARVEL_SOURCE_ROOT}>
    $<BUILD_INTERFACE:${KARVEL_INCLUDE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_definitions(karvel PUBLIC ${KARVEL_WIN32_DEFINITIONS})
  list(REMOVE_DUPLICATES links)
  target_link_libraries(karvel PRIVATE ${links})
endfunction()
