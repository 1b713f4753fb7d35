// MONO.COM, a test fixture: tells the BIOS that the display is in monochrome text mode 7, as
// a PC started on a monochrome display leaves its data area, and ends. The VGA itself stays
// in colour mode: in mode 7 its status register moves to 3BAh, and the intro's raster polls
// at 3DAh would wait out their limit on every line, far too slow for a test. What a program
// learns of the mode from the BIOS is then mode 7 until it sets another.
        .code16
        .text
        .globl _start
_start:
        movw    $0x40, %ax
        movw    %ax, %ds
        movb    $0x07, 0x49             // the current video mode
        movw    $0x4C00, %ax
        int     $0x21
