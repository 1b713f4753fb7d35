/* FLUMOX.COM: one 64 KiB segment, the file loaded at offset 100h, the stack at the top. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Room the stack needs below the top of the segment: the deepest start-up call chain with
   its length-prefixed strings on the stack stays well below this. */
__stack_size = 0x2000;
__stack_top = 0xFFFC;
/* assets::kIntroBlocksCapacity: the logo, a message of 255 characters, four rows of credits,
   the message's row, a palette and a font. */
__intro_blocks_capacity = 8737;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  /* The intro's blocks come last, so that flumox96 --make-com can put others of another
     length in their place; the room for the largest is kept free before what is zeroed. */
  .intro_blocks : { KEEP(*(.intro_blocks)) }
  . = ADDR(.intro_blocks) + __intro_blocks_capacity;

  /* Nothing of this is in the file: the start-up stub clears it. */
  .bss (NOLOAD) : ALIGN(4) {
    __zeroed_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __start_system_state = .;
    *(system_state)
    __stop_system_state = .;
    __zeroed_end = .;
  }

  /* Static constructors would need a runtime to call them; the system has none. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "FLUMOX.COM has static constructors: nothing would run them")

  ASSERT(SIZEOF(.intro_blocks) <= __intro_blocks_capacity, "the intro's blocks are larger than their room")
  ASSERT(__zeroed_end + __stack_size <= __stack_top, "FLUMOX.COM does not fit into its 64 KiB segment")

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
