// BREAKKEY.COM, a test fixture for DOSBox 0.74, whose BIOS does nothing on Ctrl-Break. It
// stays resident on INT 09h and turns Ctrl + Scroll Lock (the Break key of the 84-key
// keyboard) into what a PC BIOS does on Ctrl-Break: the keyboard buffer emptied, the break
// flag at 0040:0071, INT 1Bh, then a 0000h entry in the buffer.
        .code16
        .text
        .globl _start
_start:
        jmp     install

old_vector:
        .long   0

keyboard_interrupt:
        pushw   %ax
        inb     $0x60, %al              // the scan code the BIOS handler is about to take
        pushfw
        lcallw  *%cs:old_vector
        cmpb    $0x46, %al              // Scroll Lock pressed
        jne     2f
        pushw   %ds
        pushw   %bx
        movw    $0x40, %bx
        movw    %bx, %ds
        testb   $0x04, 0x17             // with Ctrl held
        jz      1f
        movw    0x1A, %bx               // empty the buffer: tail = head
        movw    %bx, 0x1C
        movb    $0x80, 0x71
        int     $0x1B
        movw    0x1C, %bx               // then store 0000h at the tail
        movw    $0, (%bx)
        addw    $2, %bx
        cmpw    0x82, %bx
        jb      0f
        movw    0x80, %bx
0:      movw    %bx, 0x1C
1:      popw    %bx
        popw    %ds
2:      popw    %ax
        iretw

install:
        movw    $0x3509, %ax
        int     $0x21
        movw    %bx, old_vector
        movw    %es, old_vector + 2
        movw    $0x2509, %ax
        movw    $keyboard_interrupt, %dx
        int     $0x21
        // Keep the PSP and everything up to here.
        movw    $(install - _start + 0x100 + 15) / 16, %dx
        movw    $0x3100, %ax
        int     $0x21
