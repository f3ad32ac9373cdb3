# One header of control names per window description (build/control-names/ui/<Window>.h), so
# that a handler names a control through a constant and a misspelt name fails to compile.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(KIVO_CONTROL_NAMES_DIR ${CMAKE_BINARY_DIR}/control-names)
file(GLOB KIVO_WINDOW_DESCRIPTIONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/windows/*.desc)
set(KIVO_CONTROL_NAME_HEADERS)
foreach(desc ${KIVO_WINDOW_DESCRIPTIONS})
  get_filename_component(window ${desc} NAME_WE)
  set(header ${KIVO_CONTROL_NAMES_DIR}/ui/${window}.h)
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/control_names.py ${desc} ${header}
    DEPENDS ${desc} ${CMAKE_SOURCE_DIR}/cmake/control_names.py
    COMMENT "Control names of ${window}")
  list(APPEND KIVO_CONTROL_NAME_HEADERS ${header})
endforeach()
add_custom_target(kivo_control_names DEPENDS ${KIVO_CONTROL_NAME_HEADERS})

# The target's sources (and those that link it) include "ui/<Window>.h".
function(kivo_use_control_names target)
  add_dependencies(${target} kivo_control_names)
  target_include_directories(${target} PUBLIC ${KIVO_CONTROL_NAMES_DIR})
endfunction()
