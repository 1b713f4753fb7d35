"""Writes the fuzz target's seed corpus into a folder: the project's own logo, message and
credits, a small file of each art format, each with words of its own, and art that reaches
the readers' limits: canvases as large as a file may draw, clears of the widest canvas SAUCE
gives, escapes of thousands of parameters.

An input is a header of seven bytes (the art's kind, the length of the credits in two bytes,
the length of the message, the length and field of a SAUCE text, the message row and flags,
the art's width),
then the credits, the message, the SAUCE text and the art; own_intro_fuzz.cpp says what each
byte means. The kinds are the file names the target prints with --kinds, in their order;
every kind must have a seed.

Usage: seeds.py TARGET FOLDER"""

import os
import struct
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

def asset(name):
    with open(os.path.join(ROOT, "src", "assets", name), "rb") as source:
        return source.read()


# The fields a SAUCE text of the header goes to, and the flags of its last byte.
TITLE, AUTHOR, GROUP, NO_FIELD = 0, 1, 2, 3
NO_MESSAGE, NO_CREDITS = 0x20, 0x40


# A seed is its kind, the extension of the art's name, and the input after the kind's byte.
def seed(kind, art, credits=b"Art by us\n\nWords by us\n", message=b"Greetings to all",
         sauce_text=b"", field=NO_FIELD, row=0, flags=0, width=0):
    return kind, struct.pack("<HB", len(credits), len(message)) + \
        bytes([len(sauce_text) | field << 6, row | flags, width]) + credits + message + \
        sauce_text + art


def cells(count, character=0xB1):
    return bytes(byte for cell in range(count) for byte in (character, 1 + cell % 15))


def sauce(width, rows, data_type=1, file_type=1):
    record = b"SAUCE00" + b"Seed".ljust(35) + b"Us".ljust(20) + b"Group".ljust(20) + \
        b"19961225" + struct.pack("<IBBHHHHBB", 0, data_type, file_type, width, rows, 0, 0, 0, 0)
    return b"\x1a" + (record + b"IBM VGA".ljust(22, b"\0"))[:128]


SEEDS = {
    "logo.txt": seed("txt", asset("logo.txt"), asset("credits.txt"), asset("message.txt")[:255]),
    "screen.bin": seed("bin", cells(2000)),
    "tall.bin": seed("bin", cells(80 * 40) + sauce(80, 40, 5, 40)),
    "plain.xb": seed("xb", b"XBIN\x1a" + struct.pack("<HHBB", 80, 25, 16, 0) + cells(2000)),
    "packed.xb": seed("xb", b"XBIN\x1a" + struct.pack("<HHBB", 80, 2, 16, 0x04) +
                      bytes([0xFF, 0xB1, 0x1E, 0x7F, 0x41, 0x0F]) + bytes([0x3F]) + cells(64)),
    "palette.adf": seed("adf", b"\x01" + bytes(range(64)) * 3 + bytes(4096) + cells(160)),
    "runs.idf": seed("idf", b"\x041.4" + struct.pack("<HHHH", 0, 0, 79, 1) +
                     struct.pack("<HH", 0x01, 160) + b"\xb1\x1f" + bytes(4096) + bytes(48)),
    "escapes.ans": seed("ans", b"\x1b[2J\x1b[1;33;44mFlumox\x1b[0m 96\r\n\x1b[5C\x1b[31m\xdb\xdb"
                        b"\x1b[s\x1b[10;10H\x1b[u\x1b[K\x1b[?7h" + sauce(80, 3)),
    "ice.asc": seed("asc", b"\x1b[5;47mice\x1b[0m\n" + sauce(80, 1)),
    "codes.pcb": seed("pcb", b"@X1FFlumox@X07 96@CLS@\r\n@POS:10@here"),
    "tundra.tnd": seed("tnd", b"\x18TUNDRA24" + b"\x01\x00\x00\x00\x02\x00\x00\x00\x05" +
                       b"\x06\x00\xff\x00\x00A\x02\x00\x00\xff\x00B"),
    # Words that a terminal would act on, and bytes that are not UTF-8.
    "hostile.ans": seed("ans", b"\x1b[6n", b"a\x1b[2J\n\x00\n\xc0\x80\n", b"\x1b]0;x\x07\xff"),
    "other.doc": seed("doc", b"no art the intro reads", b"", b""),
    # The studio's other inputs: a SAUCE field, a message row and inputs not given.
    "fields.bin": seed("bin", cells(2000), sauce_text=b"Our own title", field=TITLE, row=3),
    "narrow.bin": seed("bin", cells(1000), width=40),
    "long-author.bin": seed("bin", cells(2000), sauce_text=b"a" * 40, field=AUTHOR, row=26),
    "group-only.xb": seed("xb", b"XBIN\x1a" + struct.pack("<HHBB", 80, 1, 16, 0) + cells(80),
                          sauce_text=b"Group \x1b[2J", field=GROUP, flags=NO_MESSAGE | NO_CREDITS),
    "coloured.ans": seed("ans", b"\x1b[1;31mred\x1b[0m", row=1),
    # 24-bit colours, which an own palette shows exactly up to 16 of them, and past 16.
    "truecolour.ans": seed("ans", b"\x1b[38;2;255;128;0mX\x1b[48;2;0;0;255mY\x1b[1;2t"
                           b"\x1b[0;40;255;7;9tZ"),
    "many-colours.ans": seed("ans", b"".join(b"\x1b[38;2;%d;%d;0m#" % (level, 255 - level)
                                             for level in range(0, 256, 12))),
    # Canvases as large as the readers allow, and past it.
    "tall.ans": seed("ans", b"top\x1b[52000;1Hbottom"),
    "past-largest.ans": seed("ans", b"\x1b[9999;9999Hx"),
    "wide.xb": seed("xb", b"XBIN\x1a" + struct.pack("<HHBB", 65535, 1, 16, 0x04) +
                    bytes([0xFF, 0xB1, 0x1E]) * 514),
    "far.tnd": seed("tnd", b"\x18TUNDRA24" + b"\x01\x00\x00\xff\xff\x00\x00\x00\x50X"),
    # Clears of a canvas as wide as SAUCE says, many times over.
    "clears.ans": seed("ans", b"x" + b"\x1b[2J\x1b[K" * 2000 + sauce(65535, 1)),
    "clears.pcb": seed("pcb", b"x" + b"@CLS@" * 2000 + sauce(65535, 1)),
    # An escape of thousands of parameters, known and unknown.
    "parameters.ans": seed("ans", b"\x1b[" + b"1;" * 5000 + b"z"),
    "colours.ans": seed("ans", b"\x1b[" + b"31;" * 5000 + b"mx"),
    # Erases of the widest canvas up to the cursor, from it and of characters, and long
    # strings: a title ended by BEL, xterm's colours, a device control string left open.
    "erases.ans": seed("ans", b"x\x1b[44m" + b"\x1b[1J\x1b[J\x1b[9999X\x1b[2K" * 1000 +
                       sauce(65535, 1)),
    "strings.ans": seed("ans", b"x\x1b]0;" + b"t" * 10000 + b"\x07\x1b[38;2;1;2;3;48;5;200m" +
                        b"\x1bP" + b"q" * 5000),
}

def kinds(target):
    names = subprocess.run([target, "--kinds"], check=True, capture_output=True, text=True)
    return {name.rsplit(".", 1)[1]: index for index, name in enumerate(names.stdout.split())}


if __name__ == "__main__":
    target, folder = sys.argv[1:]
    indexes = kinds(target)
    seeded = sorted({kind for kind, _ in SEEDS.values()})
    if seeded != sorted(indexes):
        sys.exit("seeds.py: the target reads the kinds " + ", ".join(indexes) +
                 " and the seeds are of " + ", ".join(seeded) + ": give each kind a seed")
    os.makedirs(folder, exist_ok=True)
    for name, (kind, content) in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(bytes([indexes[kind]]) + content)
