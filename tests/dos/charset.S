// CHARSET.COM, a test fixture: shows the 256 characters of the adapter's font, 64 a row on
// rows 1 to 4 in white on black, so that a screenshot tells how the emulator draws each
// character. Creates C:\CHARSET.RDY once the screen is drawn, then waits for a key. It
// clears the screen as it takes the key, so that a video tells when the next program starts.
        .code16
        .text
        .globl _start
_start:
        movw    $0x2000, %cx            // cursor off
        movb    $0x01, %ah
        int     $0x10
        call    clear
        xorw    %di, %di
        movb    $0x0F, %ah
        xorb    %al, %al
1:      stosw
        incb    %al
        jz      3f
        testb   $63, %al
        jnz     1b
        addw    $(80 - 64) * 2, %di     // next row
        jmp     1b
3:      movb    $0x3C, %ah              // create the signal file
        xorw    %cx, %cx
        movw    $ready_name, %dx
        int     $0x21
        jc      4f
        movw    %ax, %bx
        movb    $0x3E, %ah
        int     $0x21
4:      xorb    %ah, %ah                // wait for a key and take it
        int     $0x16
        call    clear
        movw    $0x0607, %cx
        movb    $0x01, %ah
        int     $0x10
        movw    $0x4C00, %ax
        int     $0x21

clear:  movw    $0xB800, %ax            // the screen in light grey on black
        movw    %ax, %es
        xorw    %di, %di
        movw    $0x0720, %ax
        movw    $2000, %cx
        cld
        rep stosw
        ret

ready_name:
        .asciz  "C:\\CHARSET.RDY"
