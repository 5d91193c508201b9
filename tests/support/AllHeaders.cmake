# Every public header of the tree in one translation unit, built with the
# libraries: a name that two headers both declare fails the build here, not
# in the first program that happens to include both. The list is made from
# the headers there are, so new ones join by themselves. Headers a folder
# keeps for its own files (named *Internal.h, or named below) are left out.
file(GLOB_RECURSE lorvane_public_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/dao/*.h ${PROJECT_SOURCE_DIR}/ui/*.h
     ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/cad/*.h ${PROJECT_SOURCE_DIR}/boreholes/*.h)
list(FILTER lorvane_public_headers EXCLUDE REGEX "Internal\\.h$")
list(REMOVE_ITEM lorvane_public_headers
     platform/ole/VariantData.h          # the representation of a Variant, for its own files
     platform/db/DataPacket.h            # the client dataset's XML packet, for platform/db
     platform/graphics/BitmapPixels.h)   # raw pixels, for the graphics codecs
list(SORT lorvane_public_headers)
set(lorvane_all_headers_text "// Made by tests/support/AllHeaders.cmake: every public header of the tree.\n")
foreach(header IN LISTS lorvane_public_headers)
  string(APPEND lorvane_all_headers_text "#include \"${header}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/AllPublicHeaders.h CONTENT "${lorvane_all_headers_text}" @ONLY)

add_library(lorvane_all_headers OBJECT ${PROJECT_SOURCE_DIR}/tests/support/AllHeaders_test.cpp)
target_include_directories(lorvane_all_headers PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
foreach(folder IN LISTS LORVANE_FOLDERS ITEMS platform/cadhost/viewer)
  string(REPLACE "/" "_" library ${folder})
  if(TARGET ${library})
    get_target_property(kind ${library} TYPE)
    if(kind MATCHES "LIBRARY")
      target_link_libraries(lorvane_all_headers PRIVATE ${library})
    endif()
  endif()
endforeach()
