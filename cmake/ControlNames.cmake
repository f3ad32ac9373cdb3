# Two headers of control names per window description, so that code names a control through a
# constant and a misspelt name fails to compile: build/control-names/ui/<Window>.h in GB18030
# (kivo::ui::<Window>, for the handlers and whatever meets the ports), and
# build/control-names-utf8/ui8/<Window>.h in UTF-8 (kivo::ui8::<Window>, for the tests that
# meet the widgets by their GTK names). The UTF-8 names have a folder of their own, so only a
# target that asks for them sees them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(KIVO_CONTROL_NAMES_DIR ${CMAKE_BINARY_DIR}/control-names)
set(KIVO_UTF8_CONTROL_NAMES_DIR ${CMAKE_BINARY_DIR}/control-names-utf8)
file(GLOB KIVO_WINDOW_DESCRIPTIONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/windows/*.desc)
set(KIVO_CONTROL_NAME_HEADERS)
foreach(desc ${KIVO_WINDOW_DESCRIPTIONS})
  get_filename_component(window ${desc} NAME_WE)
  set(header ${KIVO_CONTROL_NAMES_DIR}/ui/${window}.h)
  set(utf8_header ${KIVO_UTF8_CONTROL_NAMES_DIR}/ui8/${window}.h)
  add_custom_command(
    OUTPUT ${header} ${utf8_header}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/control_names.py ${desc} ${header}
            ${utf8_header}
    DEPENDS ${desc} ${CMAKE_SOURCE_DIR}/cmake/control_names.py
    COMMENT "Control names of ${window}")
  list(APPEND KIVO_CONTROL_NAME_HEADERS ${header} ${utf8_header})
endforeach()
add_custom_target(kivo_control_names DEPENDS ${KIVO_CONTROL_NAME_HEADERS})

# The target's sources (and those that link it) include "ui/<Window>.h".
function(kivo_use_control_names target)
  add_dependencies(${target} kivo_control_names)
  target_include_directories(${target} PUBLIC ${KIVO_CONTROL_NAMES_DIR})
endfunction()

# The target's own sources also include "ui8/<Window>.h".
function(kivo_use_utf8_control_names target)
  add_dependencies(${target} kivo_control_names)
  target_include_directories(${target} PRIVATE ${KIVO_UTF8_CONTROL_NAMES_DIR})
endfunction()
