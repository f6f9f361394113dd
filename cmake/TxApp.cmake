# The transmitter app tree compiled into the program. The repository holds
# a placeholder of the right shape whose main chunk carries a marker string
# of its own (resources/AppPlaceholder.lua): a tree is known by that
# content, wherever it lies, never by its path.
set(ORV_TX_APP_PLACEHOLDER_MARKER "ORV_TX_APP_PLACEHOLDER")

# orv_tx_app_is_placeholder(<dir> <out-var>): TRUE when the tree at dir is
# the placeholder. A tree without its main chunk stops the configuration.
function(orv_tx_app_is_placeholder dir out)
  if(NOT EXISTS ${dir}/DED-Iva.lc)
    message(FATAL_ERROR "ORV_TX_APP_DIR (${dir}) holds no DED-Iva.lc")
  endif()
  file(STRINGS ${dir}/DED-Iva.lc found REGEX "${ORV_TX_APP_PLACEHOLDER_MARKER}" LIMIT_COUNT 1)
  if(found)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
