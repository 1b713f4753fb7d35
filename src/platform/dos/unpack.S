// The start of FLUMOX.COM as distributed: the program image follows packed in the LZ4 block
// format, and this stub unpacks it to 100h, where the linked program expects to be, then
// jumps to the program's own start. The unpacked program overwrites the stub and the packed
// data, so both are first copied to the top of the segment, below the stack DOS gave, and
// the unpacking runs from there. The stub's code refers to nothing by address once it runs
// in the copy, except the header it read before.
        .code16
        .section .text
        .globl _start
_start:
        jmp     copy
        // The header the packer fills in: the stub's own length, then the packed length.
stub_size:
        .word   stub_end - _start
packed_size:
        .word   0
copy:
        cld
        movw    $0x100, %si
        movw    packed_size, %cx
        addw    stub_size, %cx
        movw    $copy_end, %di
        subw    %cx, %di
        movw    %di, %bx
        rep movsb
        leaw    unpack - _start(%bx), %ax
        jmp     *%ax

unpack:
        leaw    stub_end - _start(%bx), %si
        movw    $0x100, %di
        movw    $copy_end, %dx
        // Each sequence is a token (literal count high, match length low), the literals, and
        // unless the data ends there, a match: 16-bit distance back, length plus 4.
sequence:
        lodsb
        movb    %al, %bl
        shrb    $4, %al
        call    length
        rep movsb
        cmpw    %dx, %si
        jae     done
        lodsw
        movw    %ax, %bp
        movb    %bl, %al
        andb    $15, %al
        call    length
        addw    $4, %cx
        pushw   %si
        movw    %di, %si
        subw    %bp, %si
        // Byte by byte, so that a match overlapping its own output repeats it.
        rep movsb
        popw    %si
        jmp     sequence
done:
        movw    $0x100, %ax
        jmp     *%ax

// A count from its 4 bits in AL: 15 means more follows, bytes added until one is not 255.
length:
        xorw    %cx, %cx
        movb    %al, %cl
        movb    $0, %ah
        cmpb    $15, %al
        jne     2f
1:      lodsb
        addw    %ax, %cx
        cmpb    $255, %al
        je      1b
2:      ret
stub_end:

        // The copy ends here, well below the stack at the top of the segment.
        .set    copy_end, 0xFF00
