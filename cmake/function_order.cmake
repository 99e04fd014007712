# The functions a click on a number runs are laid out side by side in the
# program. After a pause the program's code is no longer in the processor's
# caches, and a click reads back what it runs: together, that is fewer and
# longer pieces of memory. cmake/click-path.order names their sections, as
# tools/click-path-order.sh found them; gold places them together, in its order.
option(SPINORA_ORDER_FUNCTIONS "Lay out the functions a click runs side by side (needs ld.gold)" ON)
set(SPINORA_FUNCTION_ORDER ${PROJECT_SOURCE_DIR}/cmake/click-path.order)

# Decided at every configuration: the linker check's cached answer outlives
# a build tree switched to the sanitizers.
set(SPINORA_ORDERS_FUNCTIONS OFF)
# A sanitizer build runs other code than a click's, and gold cannot export
# the sanitizers' local symbols: it keeps the default linker.
if(SPINORA_ORDER_FUNCTIONS AND NOT SPINORA_SANITIZE)
  include(CheckLinkerFlag)
  set(spinora_order_link_options -fuse-ld=gold "LINKER:--section-ordering-file,${SPINORA_FUNCTION_ORDER}")
  check_linker_flag(CXX "${spinora_order_link_options}" SPINORA_LINKER_ORDERS_FUNCTIONS)
  if(SPINORA_LINKER_ORDERS_FUNCTIONS)
    set(SPINORA_ORDERS_FUNCTIONS ON)
    # Each function in a section of its own, for the linker to move.
    add_compile_options(-ffunction-sections)
  else()
    message(STATUS "ld.gold cannot order sections here: functions stay in link order")
  endif()
endif()

# Links `target` with its functions in the order of the click's path.
function(spinora_order_functions target)
  if(SPINORA_ORDERS_FUNCTIONS)
    target_link_options(${target} PRIVATE ${spinora_order_link_options})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${SPINORA_FUNCTION_ORDER})
  endif()
endfunction()
