// Start of FLUMOX.COM. DOS loads the file at offset 100h of one segment and jumps to its
// first byte with CS = DS = ES = SS; the program stays in that segment (tiny model).
        .code16
        .section .startup, "ax"
        .globl _start
_start:
        cld
        // The palette fade keeps its levels, 48 KiB, in the segment after the program's own
        // (platform::SpareSegment), so the memory DOS gave must reach past their end. The
        // word at 2 of the program segment prefix is the first segment beyond it.
        movw    %cs, %ax
        addw    $0x1000 + 0xC00, %ax
        cmpw    %ax, 2
        jb      no_memory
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

no_memory:
        movb    $0x09, %ah
        movw    $no_memory_text, %dx
        int     $0x21
        // 8 is what DOS itself reports for too little memory.
        movw    $0x4C08, %ax
        int     $0x21
no_memory_text:
        .ascii  "Not enough memory\r\n$"
