// The own-intro library's entry for a web page: the studio and the player page make one's own
// intro here from files the page has put into the module's file system, with the native
// player's code, so that the blocks, the DOS program and every message are the ones flumox96
// gives for the same files and words, and the studio records the intro made as the recorder's
// GIF. The page's script (own_intro.js) calls these; the fuzz target calls them natively.
#pragma once

#include <cstdint>

extern "C" {

// Makes the blocks, and the DOS program remade from the program at `program_path` when one
// is given. A null text is an input not given, and so are an art width and a message row of 0.
// Returns 0, or 1 + the input (own_intro::Input) that the message flumox_failure() gives concerns.
int flumox_make(const char* art_path, const char* message, const char* credits_path,
                const char* title, const char* author, const char* group, int art_row,
                int art_width, int message_row, const char* program_path);
const char* flumox_failure();
// The facts the failure's message tells, as JSON ({"kind", "line", "character", "values"}),
// for the page to say in its own words; empty when they are not known.
const char* flumox_failure_facts();
// The warnings, one a line.
const char* flumox_warnings();
// The facts of each warning, as a JSON array of one entry a line: as flumox_failure_facts()
// gives them, or null when they are not known.
const char* flumox_warning_facts();
const uint8_t* flumox_blocks();
int flumox_blocks_size();

// Records the intro last made, run flat out with the space key pressed `key_at` seconds in,
// as flumox96 --record x.gif does; returns the GIF's size, or 0 with flumox_failure() saying
// why.
int flumox_gif(double key_at);
const char* flumox_gif_bytes();

const uint8_t* flumox_program();
int flumox_program_size();

}  // extern "C"
