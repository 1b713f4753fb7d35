# Checks the linked program for what a 386 without a coprocessor cannot run, then reports
# its size. On a failure FLUMOX.COM is removed, so the build stays failed.
#   cmake -DELF=flumox.elf -DSTUB_ELF=unpack.elf -DIMAGE=flumox.img -DSTUB=unpack.bin
#         -DCOM=FLUMOX.COM -DOBJDUMP=objdump -DNM=nm -P check_image.cmake

function(fail message)
  file(REMOVE ${COM})
  message(FATAL_ERROR "FLUMOX.COM: ${message}")
endfunction()

# The code is 16-bit: disassembled as 32-bit it would decode as something else.
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn -M i8086 ${ELF} ${STUB_ELF}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("objdump failed")
endif()
string(REPLACE "\n" ";" lines "${listing}")
# x87 instructions (all named f..., and wait), SSE and MMX registers, and what came after
# the 386: cmov, bswap, cmpxchg, xadd, cpuid, rdtsc.
set(forbidden "\t(f[a-z0-9]+|wait|cmov[a-z]+|bswap|cmpxchg[a-z0-9]*|xadd|cpuid|rdtsc)( |$)|%[xy]?mm[0-9]")
foreach(line IN LISTS lines)
  if(line MATCHES "${forbidden}" AND NOT line MATCHES "\tfs( |$)")
    fail("instruction not for a 386 without a coprocessor:\n${line}")
  endif()
endforeach()

# Runtime routines: 64-bit division needs one that cannot run in 16-bit code.
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("nm failed")
endif()
if(symbols MATCHES "(__u?divdi3|__u?moddi3|__udivmoddi4|__divmoddi4)")
  fail("uses the runtime routine ${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND ${NM} -u ${ELF} OUTPUT_VARIABLE undefined)
if(NOT undefined STREQUAL "")
  fail("undefined symbols:\n${undefined}")
endif()

function(symbol_address name variable)
  if(NOT symbols MATCHES "([0-9a-f]+) [A-Za-z] ${name}\n")
    fail("no symbol ${name}")
  endif()
  math(EXPR value "0x${CMAKE_MATCH_1}")
  set(${variable} ${value} PARENT_SCOPE)
endfunction()

symbol_address(__zeroed_start zeroed_start)
symbol_address(__zeroed_end zeroed_end)
symbol_address(__start_system_state state_start)
symbol_address(__stop_system_state state_end)
symbol_address(__stack_top stack_top)

execute_process(COMMAND ${OBJDUMP} -h ${ELF} OUTPUT_VARIABLE headers)
foreach(section text rodata data)
  if(headers MATCHES "\\.${section} +([0-9a-f]+)")
    math(EXPR ${section}_size "0x${CMAKE_MATCH_1}")
  else()
    set(${section}_size 0)
  endif()
endforeach()

file(SIZE ${COM} file_size)
file(SIZE ${IMAGE} image_size)
file(SIZE ${STUB} stub_size)
math(EXPR packed_size "${file_size} - 129 - ${stub_size}")
math(EXPR zeroed_size "${zeroed_end} - ${zeroed_start}")
math(EXPR state_size "${state_end} - ${state_start}")
math(EXPR stack_size "${stack_top} - ${zeroed_end}")
message(STATUS "FLUMOX.COM: ${file_size} bytes: stub ${stub_size}, image packed to "
               "${packed_size} and trailer 129; unpacked image ${image_size} (code ${text_size}, "
               "constants ${rodata_size}, data ${data_size}); "
               "${zeroed_size} bytes zeroed at start (system state ${state_size}); "
               "${stack_size} bytes for the stack")
