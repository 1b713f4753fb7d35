# The system code: identical in the native player and in FLUMOX.COM. Each folder adds
# its sources with flumox_system_sources(), and a target that generates sources with
# flumox_system_generator().
set(FLUMOX_DOS_FLAGS
    -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pie
    -fno-asynchronous-unwind-tables -fno-stack-protector -fcf-protection=none
    -fno-threadsafe-statics -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections
    -mregparm=3 -malign-data=abi -mstringop-strategy=rep_4byte -DFLUMOX_REAL_MODE)

function(flumox_system_sources)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY FLUMOX_SYSTEM_SOURCES "${path}")
  endforeach()
endfunction()

function(flumox_system_generator target)
  set_property(GLOBAL APPEND PROPERTY FLUMOX_SYSTEM_GENERATORS "${target}")
endfunction()
