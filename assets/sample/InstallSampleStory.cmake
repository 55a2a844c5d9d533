# Installs the sample story "Sample Memory" into an install folder, once.
#
#   cmake -DAPP_DIR=<install folder> -P InstallSampleStory.cmake
#
# The story is made only when DigitalStories holds no folder of that name
# (in any letter case): a story that is already there belongs to the user,
# who may have changed it, and is never touched.  The story's media are
# copies of the stock libraries below Elements, so those must be made first.
#
# The story is put together in a hidden folder beside its final place and
# renamed into place when complete; a failed run leaves nothing half made.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED APP_DIR)
  message(FATAL_ERROR "InstallSampleStory.cmake: APP_DIR is not set")
endif()

set(title "Sample Memory")
set(template "${CMAKE_CURRENT_LIST_DIR}/swtp.ini")
set(stories "${APP_DIR}/DigitalStories")
set(story "${stories}/${title}")
set(part "${stories}/.${title}.part")
set(elements "${APP_DIR}/Elements")

# Folder names are matched without regard to letter case.
string(TOLOWER "${title}" wanted)
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${stories}" "${stories}/*")
foreach(entry IN LISTS entries)
  string(TOLOWER "${entry}" entry_lower)
  if(entry_lower STREQUAL wanted AND IS_DIRECTORY "${stories}/${entry}")
    return()
  endif()
endforeach()

# What the story's frames use: file in the story <- file in Elements.
set(media
  "swtpinst/V001BG1024.jpg|Graphics/Backgrounds/Dusk.jpg"
  "swtpinst/V002BG1024.jpg|Graphics/Backgrounds/Ocean.jpg"
  "swtpinst/V003BG1024.jpg|Graphics/Backgrounds/Fractal.jpg"
  "swtpinst/V004BG1024.jpg|Graphics/Backgrounds/Dusk.jpg"
  "swtpinst/V001BG800.jpg|Graphics/Backgrounds/Dusk.jpg"
  "swtpinst/V002BG800.jpg|Graphics/Backgrounds/Ocean.jpg"
  "swtpinst/V003BG800.jpg|Graphics/Backgrounds/Fractal.jpg"
  "swtpinst/V004BG800.jpg|Graphics/Backgrounds/Dusk.jpg"
  "swtpinst/Rings.jpg|Graphics/Images/Rings.jpg"
  "videos/Lights.wmv|Videos/Lights.wmv"
  "Audio/Chime.wav|Audio/Chime.wav"
)

foreach(pair IN LISTS media)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 1 source)
  if(NOT EXISTS "${elements}/${source}")
    message(FATAL_ERROR "InstallSampleStory.cmake: missing stock file ${elements}/${source}")
  endif()
endforeach()
if(NOT EXISTS "${template}")
  message(FATAL_ERROR "InstallSampleStory.cmake: missing ${template}")
endif()

file(REMOVE_RECURSE "${part}")
foreach(sub swtpinst videos Audio BurnFolder BurnFolder/lorvane)
  file(MAKE_DIRECTORY "${part}/${sub}")
endforeach()
foreach(pair IN LISTS media)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 target)
  list(GET pair 1 source)
  file(COPY_FILE "${elements}/${source}" "${part}/${target}")
endforeach()
file(COPY_FILE "${template}" "${part}/swtpinst/swtp.ini")

file(RENAME "${part}" "${story}")
# The copy file that the open dialog lists, byte for byte the story file.
file(COPY_FILE "${template}" "${stories}/${title}.vbk")
message(STATUS "Installed the sample story in ${story}")
