# The pinyin table (history/Pinyin.cpp includes it): made at build time from the Unihan
# readings that Debian's unicode-data ships, so no reading is written by hand.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_file(KIVO_UNIHAN_READINGS
          NAMES Unihan_Readings.txt Unihan_Readings.txt.bz2 Unihan_Readings.txt.gz Unihan.zip
          PATHS /usr/share/unicode /usr/share/unicode-data NO_DEFAULT_PATH
          DOC "Unihan_Readings.txt (Debian: unicode-data)")
if(NOT KIVO_UNIHAN_READINGS)
  message(FATAL_ERROR "Unihan_Readings.txt not found: install Debian's unicode-data (make deps)")
endif()

set(KIVO_PINYIN_TABLE ${CMAKE_BINARY_DIR}/generated/PinyinTable.inc)
add_custom_command(
  OUTPUT ${KIVO_PINYIN_TABLE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/pinyin_table.py ${KIVO_UNIHAN_READINGS}
          ${KIVO_PINYIN_TABLE}
  DEPENDS ${KIVO_UNIHAN_READINGS} ${CMAKE_SOURCE_DIR}/cmake/pinyin_table.py
  COMMENT "Pinyin table from ${KIVO_UNIHAN_READINGS}")
add_custom_target(kivo_pinyin_table DEPENDS ${KIVO_PINYIN_TABLE})

# The target's sources include "PinyinTable.inc".
function(kivo_use_pinyin_table target)
  add_dependencies(${target} kivo_pinyin_table)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
