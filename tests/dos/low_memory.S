// LOWMEM.COM, a test fixture: stays resident with all but 80 KiB of the memory DOS gave it,
// so that the next program gets the 80 KiB: room for a COM program's 64 KiB segment, but not
// for the 48 KiB that FLUMOX.COM keeps after it.
        .code16
        .text
        .globl _start
_start:
        // The word at 2 of the program segment prefix is the first segment beyond the
        // program's memory; what it keeps is counted in 16-byte paragraphs from the prefix.
        movw    2, %dx
        movw    %cs, %ax
        subw    %ax, %dx
        subw    $80 * 64, %dx
        movw    $0x3100, %ax            // terminate and stay resident, exit code 0
        int     $0x21
