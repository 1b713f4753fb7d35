// Start of FLUMOX.COM. DOS loads the file at offset 100h of one segment and jumps to its
// first byte with CS = DS = ES = SS; the program stays in that segment (tiny model).
        .code16
        .section .startup, "ax"
        .globl _start
_start:
        cld
        // The zeroed data and the system state take no room in the file: clear them here.
        movw    $__zeroed_start, %di
        movw    $__zeroed_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        // The compiled code addresses the stack through ESP, so its high word must be 0.
        movl    $__stack_top, %esp
        // intro::IntroSequence(): the program itself, which ends through INT 21h 4Ch. The
        // compiled code returns with a 32-bit RET, so the call is 32-bit too.
        calll   _ZN5intro13IntroSequenceEv
        // Should it ever return, the program still ends instead of running into data.
        movw    $0x4CFF, %ax
        int     $0x21
