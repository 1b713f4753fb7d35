// The two routines of the DOS machine layer that cannot be written in C++: a software
// interrupt with every register taken from and stored back to a record, and the Ctrl-Break
// interrupt routine. Both are called from 32-bit C++ code (CALL/RET with 32-bit offsets).
        .code16

// extern "C" void CallVector(uint32_t vector, platform::Registers* registers)
// Does what INT does (flags, CS and IP pushed, IF cleared, jump to the vector), so one
// routine serves every interrupt number without an INT instruction per number.
        .section .text.CallVector, "ax"
        .globl CallVector
CallVector:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %eax
        movl    %eax, %cs:vector
        movl    24(%esp), %ebx
        pushw   %ds
        pushw   %bx
        movw    0(%bx), %ax
        movw    4(%bx), %cx
        movw    6(%bx), %dx
        movw    8(%bx), %bp
        movw    10(%bx), %si
        movw    12(%bx), %di
        movw    16(%bx), %es
        pushw   14(%bx)
        movw    2(%bx), %bx
        popw    %ds
        pushfw
        cli
        lcallw  *%cs:vector
        // Stack now: the record's offset, then our DS. SS is our segment (tiny model).
        pushfw
        pushw   %ds
        pushw   %bx
        cld
        movw    %ss, %bx
        movw    %bx, %ds
        movw    %sp, %bx
        movw    6(%bx), %bx
        movw    %ax, 0(%bx)
        movw    %cx, 4(%bx)
        movw    %dx, 6(%bx)
        movw    %bp, 8(%bx)
        movw    %si, 10(%bx)
        movw    %di, 12(%bx)
        movw    %es, 16(%bx)
        popw    2(%bx)
        popw    14(%bx)
        popw    18(%bx)
        addw    $2, %sp
        popw    %ds
        // The compiled code's string instructions write through ES.
        pushw   %ds
        popw    %es
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

// INT 1Bh, raised by the BIOS keyboard handler on Ctrl-Break, possibly in the middle of a
// BIOS or DOS call on another stack. The C++ handler gets our segment in every segment
// register and a stack of its own.
        .section .text.BreakInterrupt, "ax"
        .globl BreakInterrupt
BreakInterrupt:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movl    %esp, interrupted_stack
        movw    %ss, interrupted_stack + 4
        movw    %ax, %ss
        movl    $break_stack_top, %esp
        cld
        calll   *BreakHandler
        lssl    interrupted_stack, %esp
        popw    %fs
        popw    %es
        popw    %ds
        popal
        iretw

        .section .bss.interrupt, "aw", @nobits
        .balign 4
vector:
        .skip   4
interrupted_stack:
        .skip   6
        .balign 4
break_stack:
        .skip   256
break_stack_top:
