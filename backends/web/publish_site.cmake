# Puts the game's code, glue and asset package into the site under names that carry the hash
# of their contents (zarnik_web.0123456789abcdef.wasm), so that a browser keeps them for good and
# a return visit asks for none of them again; writes the page (index.html) naming them. The page
# itself is asked for on every visit (backends/web/serve.py), so a new build is seen at once.
# With it, the rest of the page's own files (SHELL_DIR) are copied as they are.
# Usage: cmake -DCODE_DIR=... -DSHELL_DIR=... -DSITE_DIR=... -P publish_site.cmake
foreach(var CODE_DIR SHELL_DIR SITE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "publish_site.cmake: ${var} is not set")
  endif()
endforeach()

# The page's own files but the page, as they are (their times kept, so their validators too).
file(GLOB shellFiles LIST_DIRECTORIES false ${SHELL_DIR}/*)
list(REMOVE_ITEM shellFiles ${SHELL_DIR}/index.html)
file(COPY ${shellFiles} DESTINATION ${SITE_DIR})

set(names "")
set(preloads "")
foreach(kind js wasm data)
  set(source ${CODE_DIR}/zarnik_web.${kind})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "publish_site.cmake: ${source} was not built")
  endif()
  file(SHA256 ${source} hash)
  string(SUBSTRING ${hash} 0 16 hash)
  set(name zarnik_web.${hash}.${kind})
  # Earlier builds' copies go (unhashed ones too): the site holds one game.
  file(GLOB old ${SITE_DIR}/zarnik_web.*.${kind} ${SITE_DIR}/zarnik_web.${kind})
  foreach(file ${old})
    get_filename_component(oldName ${file} NAME)
    if(NOT oldName STREQUAL name)
      file(REMOVE ${file})
    endif()
  endforeach()
  if(NOT EXISTS ${SITE_DIR}/${name})
    file(COPY_FILE ${source} ${SITE_DIR}/${name})
  endif()
  string(APPEND names "\"${kind}\": \"${name}\", ")
  # Asked for at once, while the page's own scripts are still read: the code and the package as
  # the page's fetches ask for them, the glue as the script element it becomes.
  if(kind STREQUAL "js")
    string(APPEND preloads "<link rel=\"preload\" href=\"${name}\" as=\"script\">\n  ")
  else()
    string(APPEND preloads "<link rel=\"preload\" href=\"${name}\" as=\"fetch\" crossorigin>\n  ")
  endif()
endforeach()
string(REGEX REPLACE ", $" "" names "${names}")

file(READ ${SHELL_DIR}/index.html page)
set(marker "<!-- the game's files -->")
string(FIND "${page}" "${marker}" at)
if(at LESS 0)
  message(FATAL_ERROR "publish_site.cmake: ${SHELL_DIR}/index.html has no \"${marker}\" line")
endif()
string(REPLACE "${marker}" "${preloads}<script>window.zarnikFiles = { ${names} };</script>" page "${page}")
# Written only when it changes, so that its validator stays the same between builds.
set(target ${SITE_DIR}/index.html)
set(current "")
if(EXISTS ${target})
  file(READ ${target} current)
endif()
if(NOT current STREQUAL page)
  file(WRITE ${target} "${page}")
endif()
