// Runs FLUMOX.COM itself, instruction by instruction, on an x86 emulator in real mode, with
// just enough of a PC around it (the interrupt services it calls, the timer tick, the
// display status), from its unpacking stub on, and counts what each hot routine executes,
// and what each phase's frames do between the end of the raster and the wait for the next
// retrace, the 52 scan lines (1.65 ms) in which the rest of a frame's work has to be done.
//
// Time on a 386 is estimated, not measured: each instruction costs the clocks the 386's
// manual lists for its form in real mode (a register or a memory operand, a string
// instruction's set-up and each repetition, 5 for a conditional jump as the code's loops
// mostly take theirs), without wait states or the prefetch queue; each port access costs
// 1 microsecond, an 8-bit cycle of the ISA bus, at any processor clock. So a frame's work
// takes clocks / MHz + port accesses microseconds, printed for a 16 and a 25 MHz 386.
//
//   com_profile FLUMOX.COM flumox.elf [--by-function]
//
// Each line is tab-separated: what was counted, instructions, port accesses, microseconds at
// 16 MHz and at 25 MHz; a routine's is one call (the worst of a writing scroller step), a
// phase's is its worst frame. --by-function adds the instructions each function executed
// itself over the whole run, the most first.
//
// The status register answers the waits as fast as they allow (each wait ends at its first
// or second poll), so a raster line is the work between two blue writes that the beam does
// not wait for. A key is waiting from the 20th frame of the main display; the run ends at
// the mode set before the credits.
#include <capstone/capstone.h>
#include <unicorn/unicorn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSegment = 0x1000;
constexpr uint32_t kBase = kSegment * 16;
constexpr uint32_t kStubSegment = 0xF000;
// The timer ticks by the estimated time of a 386 at this clock.
constexpr double kTimerMegahertz = 16;
constexpr double kPortMicroseconds = 1.0;
constexpr int kMainDisplayFrames = 20;
constexpr int kFramesBeforeMain = 10 + 63;

// What some stretch of the run executed: instructions, their clocks on a 386 (without the
// port accesses), and port accesses.
struct Cost {
  uint64_t instructions = 0;
  uint64_t clocks = 0;
  uint64_t ports = 0;

  Cost& operator+=(const Cost& other) {
    instructions += other.instructions;
    clocks += other.clocks;
    ports += other.ports;
    return *this;
  }
  Cost operator-(const Cost& other) const {
    return {instructions - other.instructions, clocks - other.clocks, ports - other.ports};
  }
  double Microseconds(double megahertz) const {
    return static_cast<double>(clocks) / megahertz + static_cast<double>(ports) * kPortMicroseconds;
  }
};

struct Routine {
  const char* label;
  const char* symbol;
  uint32_t address = 0;
  uint64_t calls = 0;
  Cost total{};
  // The most expensive single call, for routines whose calls differ (the scroller's writes).
  Cost worst{};
};

struct Active {
  Routine* routine;
  uint32_t return_address;
  uint32_t stack;
  Cost cost{};
};

// The frames of one phase, each counted from the end of the raster before it to the start of
// its own retrace wait, without the main display's 8 ms wait.
struct Phase {
  const char* name;
  uint64_t frames = 0;
  Cost worst{};
};

struct Decoded {
  int clocks = 0;
  bool string_repeat = false;
  int repeat_clocks = 0;  // per repetition
};

struct Profile {
  uc_engine* uc = nullptr;
  csh capstone = 0;
  std::vector<Routine> routines;
  std::map<uint32_t, Routine*> by_address;
  std::vector<Active> active;
  std::map<uint32_t, Decoded> decoded;
  Cost cost{};
  uint32_t status_reads = 0;
  uint64_t frames = 0;
  uint32_t show_raster = 0;
  bool key_waiting = false;
  Cost startup;
  // The stub's work, until it jumps to the unpacked program at 100h.
  Cost unpack;
  // Where the frame's work began (the end of the last raster output), while it is counted,
  // and the waits' cost at that point.
  bool in_frame_work = false;
  Cost frame_work_start;
  Cost waits_at_start;
  std::vector<Phase> phases{{"warm-up"}, {"fade-in"}, {"main display"}, {"fade-out"}};
  double next_tick = 0;  // microseconds
  uint16_t cursor = 0;
  uint64_t last_address = 0;
  // For --by-function: function start addresses and the instructions spent in each.
  std::map<uint32_t, std::string> functions;
  std::map<std::string, uint64_t> own_instructions;
};

uint32_t ReadReg(uc_engine* uc, int reg) {
  uint32_t value = 0;
  uc_reg_read(uc, reg, &value);
  return value;
}
void WriteReg(uc_engine* uc, int reg, uint32_t value) {
  uc_reg_write(uc, reg, &value);
}

// The 386's clock counts (real mode) of the instruction forms the compiled code uses: the
// register form first, a memory operand costing what the manual lists for it.
Decoded Decode(Profile& profile, uint32_t linear) {
  uint8_t code[16];
  uc_mem_read(profile.uc, linear, code, sizeof code);
  cs_insn* insn = nullptr;
  Decoded result{4};
  if (cs_disasm(profile.capstone, code, sizeof code, linear, 1, &insn) != 1) return result;
  const std::string name = insn->mnemonic;
  const cs_x86& x86 = insn->detail->x86;
  bool memory = false;
  for (int op = 0; op < x86.op_count; ++op) memory |= x86.operands[op].type == X86_OP_MEM;
  const bool memory_destination = x86.op_count > 0 && x86.operands[0].type == X86_OP_MEM;
  int prefixes = 0;
  for (uint8_t prefix : x86.prefix) prefixes += prefix != 0;
  const bool rep = x86.prefix[0] == X86_PREFIX_REP || x86.prefix[0] == X86_PREFIX_REPNE;
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* candidate : names)
      if (name == candidate) return true;
    return false;
  };
  int clocks = 2;
  if (is({"mov"})) {
    clocks = memory ? (memory_destination ? 2 : 4) : 2;
  } else if (is({"movzx", "movsx"})) {
    clocks = memory ? 6 : 3;
  } else if (is({"add", "sub", "and", "or", "xor", "adc", "sbb"})) {
    clocks = memory ? (memory_destination ? 7 : 6) : 2;
  } else if (is({"cmp", "test"})) {
    clocks = memory ? 6 : 2;
  } else if (is({"inc", "dec", "neg", "not"})) {
    clocks = memory ? 6 : 2;
  } else if (is({"lea", "cld", "std", "clc", "stc", "cmc", "cdq", "cwd", "nop"})) {
    clocks = 2;
  } else if (is({"cli", "sti", "cbw", "cwde", "xchg"})) {
    clocks = 3;
  } else if (is({"shl", "shr", "sar", "sal", "rol", "ror", "shld", "shrd"})) {
    clocks = memory ? 7 : 3;
  } else if (is({"rcl", "rcr"})) {
    clocks = 9;
  } else if (is({"mul", "imul"})) {
    clocks = 25;
  } else if (is({"div"})) {
    clocks = 38;
  } else if (is({"idiv"})) {
    clocks = 43;
  } else if (is({"bsr", "bsf"})) {
    clocks = 20;
  } else if (is({"push", "pushal", "pushfw", "pushfd"})) {
    clocks = name == "pushal" ? 18 : (memory ? 5 : 2);
  } else if (is({"pop", "popal", "popfw", "popfd"})) {
    clocks = name == "popal" ? 24 : (memory ? 5 : 4);
  } else if (is({"jmp"})) {
    clocks = 7;
  } else if (is({"loop", "loopl", "loopw"})) {
    clocks = 11;
  } else if (is({"jecxz", "jcxz"})) {
    clocks = 9;
  } else if (is({"xlatb"})) {
    clocks = 5;
  } else if (name[0] == 'j') {
    clocks = 5;  // 7 taken, 3 not: the loops the code runs take most of theirs
  } else if (is({"call"})) {
    clocks = memory ? 10 : 7;
  } else if (is({"ret", "retl", "retw"})) {
    clocks = 10;
  } else if (is({"lcall", "retf", "lret"})) {
    clocks = 18;
  } else if (is({"iret", "iretd"})) {
    clocks = 22;
  } else if (is({"int"})) {
    clocks = 37;
  } else if (name.rfind("set", 0) == 0) {
    clocks = 4;
  } else if (is({"in", "out"})) {
    clocks = 0;  // the port access itself is counted
  } else if (is({"stosb", "stosw", "stosd"})) {
    result.repeat_clocks = 5;
    clocks = rep ? 5 : 4;
  } else if (is({"movsb", "movsw", "movsd"})) {
    result.repeat_clocks = 4;
    clocks = 7;
  } else if (is({"outsb", "outsw", "insb"})) {
    result.repeat_clocks = 5;
    clocks = rep ? 12 : 2;
  } else if (is({"lodsb", "lodsw", "lodsd"})) {
    clocks = 5;
  } else if (is({"leave"})) {
    clocks = 4;
  }
  result.clocks = clocks + prefixes;
  result.string_repeat = rep && result.repeat_clocks > 0;
  cs_free(insn, 1);
  return result;
}

void Charge(Profile& profile, const Cost& cost) {
  profile.cost += cost;
  for (Active& active : profile.active) active.cost += cost;
}

constexpr int kShowRaster = 2;
constexpr int kRetraceWait = 3;
constexpr int kSpinDelay = 8;

// The phase of a frame, by its number from 1: the main display ends with the frame after
// which the key is seen waiting.
Phase& PhaseOf(Profile& profile, uint64_t frame) {
  if (frame <= 10) return profile.phases[0];
  if (frame <= kFramesBeforeMain) return profile.phases[1];
  if (frame <= kFramesBeforeMain + kMainDisplayFrames + 1) return profile.phases[2];
  return profile.phases[3];
}

void OnCode(uc_engine* uc, uint64_t address, uint32_t, void* data) {
  auto& profile = *static_cast<Profile*>(data);
  const uint32_t ip = static_cast<uint32_t>(address) - kBase;
  const uint32_t esp = ReadReg(uc, UC_X86_REG_ESP);
  if (ip == 0x100 && profile.cost.instructions > 0 && profile.unpack.instructions == 0) {
    profile.unpack = profile.cost;
    // The program now stands where the stub was: what was decoded there is the stub's.
    profile.decoded.clear();
  }
  // A routine ends when its return address is reached with its frame gone.
  while (!profile.active.empty() && profile.active.back().return_address == ip &&
         esp > profile.active.back().stack) {
    Active done = profile.active.back();
    profile.active.pop_back();
    Routine& routine = *done.routine;
    ++routine.calls;
    routine.total += done.cost;
    if (done.cost.instructions > routine.worst.instructions) routine.worst = done.cost;
    if (&routine == &profile.routines[kShowRaster]) {
      profile.in_frame_work = true;
      profile.frame_work_start = profile.cost;
      profile.waits_at_start = profile.routines[kSpinDelay].total;
    }
  }
  if (auto found = profile.by_address.find(ip); found != profile.by_address.end()) {
    uint32_t return_address = 0;
    uc_mem_read(uc, kBase + (esp & 0xFFFF), &return_address, 4);
    profile.active.push_back({found->second, return_address, esp});
    if (found->second == &profile.routines[kShowRaster] && profile.startup.instructions == 0) {
      profile.startup = profile.cost;
    }
    // A frame's work ends where its retrace wait begins, in the raster output that has just
    // counted the frame.
    if (found->second == &profile.routines[kRetraceWait] && profile.in_frame_work) {
      profile.in_frame_work = false;
      const Cost waits = profile.routines[kSpinDelay].total - profile.waits_at_start;
      const Cost work = profile.cost - profile.frame_work_start - waits;
      Phase& phase = PhaseOf(profile, profile.frames);
      ++phase.frames;
      if (work.Microseconds(16) > phase.worst.Microseconds(16)) phase.worst = work;
    }
  }
  if (!profile.functions.empty()) {
    auto function = profile.functions.upper_bound(ip);
    if (function != profile.functions.begin())
      ++profile.own_instructions[std::prev(function)->second];
  }
  Decoded& decoded = profile.decoded.try_emplace(static_cast<uint32_t>(address)).first->second;
  if (decoded.clocks == 0) decoded = Decode(profile, static_cast<uint32_t>(address));
  uint64_t clocks = decoded.clocks;
  // The emulator runs a repeated string instruction once per repetition: the first costs
  // the set-up, each further one its repetition.
  if (decoded.string_repeat && profile.last_address == address) clocks = decoded.repeat_clocks;
  profile.last_address = address;
  Charge(profile, {1, clocks, 0});
  // The timer ticks every 65536 / 1193182 s of the estimated time.
  if (profile.cost.Microseconds(kTimerMegahertz) >= profile.next_tick) {
    profile.next_tick += 65536 / 1.193182;
    uint16_t ticks = 0;
    uc_mem_read(uc, 0x46C, &ticks, 2);
    ++ticks;
    uc_mem_write(uc, 0x46C, &ticks, 2);
  }
}

uint32_t OnIn(uc_engine*, uint32_t port, int, void* data) {
  auto& profile = *static_cast<Profile*>(data);
  Charge(profile, {0, 0, 1});
  // Bits 0 and 3 change on every read: each wait for one state or the other ends at once.
  if (port == 0x3DA) return (profile.status_reads++ & 1) ? 0x09 : 0x00;
  return 0x20;
}

void OnOut(uc_engine*, uint32_t, int, uint32_t, void* data) {
  Charge(*static_cast<Profile*>(data), {0, 0, 1});
}

// The services FLUMOX.COM calls, answered as a VGA BIOS and DOS would, on the frame the
// program's far call left: flags, CS, IP.
void OnInterrupt(uc_engine* uc, uint32_t number, void* data) {
  auto& profile = *static_cast<Profile*>(data);
  const uint32_t ax = ReadReg(uc, UC_X86_REG_AX);
  const uint32_t ah = ax >> 8;
  const uint32_t sp = ReadReg(uc, UC_X86_REG_SP);
  const uint32_t ss = ReadReg(uc, UC_X86_REG_SS);
  uint16_t flags = 0;
  uc_mem_read(uc, ss * 16 + sp + 4, &flags, 2);
  flags &= ~0x41u;  // carry and zero clear
  if (number == 0x10) {
    if (ah == 0x00 && (ax & 0xFF) == 0x03 && profile.frames > kFramesBeforeMain) uc_emu_stop(uc);
    if (ah == 0x0F) WriteReg(uc, UC_X86_REG_AX, 0x5003), WriteReg(uc, UC_X86_REG_BX, 0);
    if (ah == 0x08) WriteReg(uc, UC_X86_REG_AX, 0x0720);
    if (ah == 0x02) profile.cursor = static_cast<uint16_t>(ReadReg(uc, UC_X86_REG_DX));
    if (ah == 0x03) {
      WriteReg(uc, UC_X86_REG_DX, profile.cursor);
      WriteReg(uc, UC_X86_REG_CX, 0x0607);
    }
    if (ax == 0x1130) WriteReg(uc, UC_X86_REG_ES, 0xC000), WriteReg(uc, UC_X86_REG_BP, 0x1000);
    if (ah == 0x12) WriteReg(uc, UC_X86_REG_BX, 0x0000), WriteReg(uc, UC_X86_REG_CX, 0x0009);
    if (ax == 0x1A00) WriteReg(uc, UC_X86_REG_AX, 0x001A), WriteReg(uc, UC_X86_REG_BX, 0x0008);
  } else if (number == 0x16) {
    if (ah == 0x01 && !profile.key_waiting) flags |= 0x40;
    if (ah == 0x01 && profile.key_waiting) WriteReg(uc, UC_X86_REG_AX, 0x3920);
  } else if (number == 0x21) {
    if (ah == 0x35) WriteReg(uc, UC_X86_REG_ES, 0), WriteReg(uc, UC_X86_REG_BX, 0);
    if (ah == 0x4C) uc_emu_stop(uc);
  }
  uc_mem_write(uc, ss * 16 + sp + 4, &flags, 2);
}

// Frames are counted at each call of ShowRaster; the key comes some way into the main
// display.
void OnFrame(uc_engine*, uint64_t, uint32_t, void* data) {
  auto& profile = *static_cast<Profile*>(data);
  ++profile.frames;
  if (profile.frames > kFramesBeforeMain + kMainDisplayFrames) profile.key_waiting = true;
}

std::map<std::string, uint32_t> Symbols(const std::string& elf) {
  std::map<std::string, uint32_t> symbols;
  FILE* pipe = popen(("nm -C --defined-only '" + elf + "'").c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    unsigned address = 0;
    char type = 0;
    char name[400] = {};
    // Absolute symbols (sizes the linker script defines) are no places in the code.
    if (sscanf(line, "%x %c %399[^\n]", &address, &type, name) == 3 && type != 'A' && type != 'a') {
      symbols[name] = address;
    }
  }
  pclose(pipe);
  return symbols;
}

}  // namespace

int main(int argc, char** argv) {
  const bool by_function = argc == 4 && std::strcmp(argv[3], "--by-function") == 0;
  if (argc != 3 && !by_function) {
    fprintf(stderr, "usage: com_profile FLUMOX.COM flumox.elf [--by-function]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<char> image((std::istreambuf_iterator<char>(file)), {});
  const std::map<std::string, uint32_t> symbols = Symbols(argv[2]);
  if (image.empty() || symbols.empty()) {
    fprintf(stderr, "com_profile: cannot read %s or its symbols in %s\n", argv[1], argv[2]);
    return 1;
  }

  Profile profile;
  profile.routines = {
      {"palette fade, one level", "raster::SetPaletteLevel(unsigned char)"},
      {"bars", "raster::RenderBars()"},
      {"raster output, whole frame", "raster::ShowRaster()"},
      {"retrace wait", "support::WaitVerticalRetrace()"},
      {"scroller step", "intro::ScrollerTick()"},
      {"cursor placement", "platform::PlaceCursor(short, short)"},
      {"trig tables", "support::TrigTablesInit()"},
      {"wave table", "raster::BuildWaveTable()"},
      {"wait", "platform::SpinDelay(unsigned int)"},
  };
  for (Routine& routine : profile.routines) {
    const auto found = symbols.find(routine.symbol);
    if (found == symbols.end()) {
      fprintf(stderr, "com_profile: no symbol %s\n", routine.symbol);
      return 1;
    }
    routine.address = found->second;
    profile.by_address[routine.address] = &routine;
  }
  profile.show_raster = profile.routines[2].address;
  if (by_function) {
    for (const auto& [name, address] : symbols) profile.functions[address] = name;
  }

  if (uc_open(UC_ARCH_X86, UC_MODE_16, &profile.uc) != UC_ERR_OK ||
      cs_open(CS_ARCH_X86, CS_MODE_16, &profile.capstone) != CS_ERR_OK) {
    fprintf(stderr, "com_profile: cannot start the emulator\n");
    return 1;
  }
  cs_option(profile.capstone, CS_OPT_DETAIL, CS_OPT_ON);
  uc_engine* uc = profile.uc;
  uc_mem_map(uc, 0, 0x100000, UC_PROT_ALL);
  uc_mem_write(uc, kBase + 0x100, image.data(), image.size());
  // The program segment prefix says where the memory DOS gave the program ends: at 640 KiB.
  const uint16_t memory_end = 0xA000;
  uc_mem_write(uc, kBase + 2, &memory_end, sizeof memory_end);
  // Every vector n points at a stub at F000:4n that runs INT n and then IRET; the interrupt
  // hook answers the INT n.
  for (uint32_t number = 0; number < 256; ++number) {
    const uint8_t stub[] = {0xCD, static_cast<uint8_t>(number), 0xCF};
    uc_mem_write(uc, kStubSegment * 16 + number * 4, stub, sizeof stub);
    const uint16_t vector[] = {static_cast<uint16_t>(number * 4), kStubSegment};
    uc_mem_write(uc, number * 4, vector, sizeof vector);
  }
  const uint8_t columns = 80, rows_minus_one = 24;
  uc_mem_write(uc, 0x44A, &columns, 1);
  uc_mem_write(uc, 0x484, &rows_minus_one, 1);
  for (int reg : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS})
    WriteReg(uc, reg, kSegment);
  WriteReg(uc, UC_X86_REG_ESP, 0xFFFE);

  uc_hook hooks[5];
  uc_hook_add(uc, &hooks[0], UC_HOOK_CODE, reinterpret_cast<void*>(OnCode), &profile, 1, 0);
  uc_hook_add(uc, &hooks[1], UC_HOOK_INSN, reinterpret_cast<void*>(OnIn), &profile, 1, 0,
              UC_X86_INS_IN);
  uc_hook_add(uc, &hooks[2], UC_HOOK_INSN, reinterpret_cast<void*>(OnOut), &profile, 1, 0,
              UC_X86_INS_OUT);
  uc_hook_add(uc, &hooks[3], UC_HOOK_INTR, reinterpret_cast<void*>(OnInterrupt), &profile, 1, 0);
  uc_hook_add(uc, &hooks[4], UC_HOOK_CODE, reinterpret_cast<void*>(OnFrame), &profile,
              kBase + profile.show_raster, kBase + profile.show_raster);
  const uc_err error = uc_emu_start(uc, kBase + 0x100, 0, 0, 0);
  if (error != UC_ERR_OK) {
    fprintf(stderr, "com_profile: the program stopped at %x: %s\n", ReadReg(uc, UC_X86_REG_EIP),
            uc_strerror(error));
    return 1;
  }
  if (profile.frames <= kFramesBeforeMain + kMainDisplayFrames) {
    fprintf(stderr, "com_profile: the program ended after %llu frames\n",
            static_cast<unsigned long long>(profile.frames));
    return 1;
  }

  const auto print = [](const std::string& name, const Cost& cost) {
    printf("%s\t%llu\t%llu\t%.1f\t%.1f\n", name.c_str(),
           static_cast<unsigned long long>(cost.instructions),
           static_cast<unsigned long long>(cost.ports), cost.Microseconds(16),
           cost.Microseconds(25));
  };
  const auto per_call = [](const Cost& total, uint64_t calls) {
    return Cost{total.instructions / calls, total.clocks / calls, total.ports / calls};
  };
  for (const Phase& phase : profile.phases) {
    print(std::string("frame work, ") + phase.name, phase.worst);
  }
  for (size_t at = 0; at < profile.routines.size(); ++at) {
    const Routine& routine = profile.routines[at];
    if (routine.calls == 0 || at == kRetraceWait || at == kSpinDelay) continue;
    if (std::strcmp(routine.label, "scroller step") == 0) {
      print("scroller step, a writing one", routine.worst);
    } else if (at == kShowRaster) {
      // The raster line's figure is the frame's work without its retrace wait, divided
      // over its 360 lines.
      print("raster line",
            per_call(routine.total - profile.routines[kRetraceWait].total, routine.calls * 360));
    } else {
      print(routine.label, per_call(routine.total, routine.calls));
    }
  }
  print("unpacking, launch to the program's start", profile.unpack);
  print("start-up, launch to the first raster output", profile.startup);
  std::multimap<uint64_t, std::string, std::greater<>> busiest;
  for (const auto& [name, count] : profile.own_instructions) busiest.emplace(count, name);
  for (const auto& [count, name] : busiest) {
    printf("  %12llu  %s\n", static_cast<unsigned long long>(count), name.c_str());
  }
  cs_close(&profile.capstone);
  uc_close(uc);
  return 0;
}
