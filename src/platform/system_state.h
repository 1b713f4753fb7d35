// Every variable of the system is defined with SYSTEM_STATE. The variables then share one
// section, and RuntimeStartup clears that section whole, so a run starts from zero on DOS
// and in the model PC alike, however many runs one process makes.
#pragma once

#define SYSTEM_STATE [[gnu::section("system_state")]]
