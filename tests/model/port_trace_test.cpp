// The player's port trace marks what the model does not know.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "helpers/child_process.h"
#include "player/intro_machine.h"

namespace {

using namespace platform::emulated;

// The player's own machine, lenient and traced as --trace sets it up, with accesses made
// before the intro runs.
TEST(PortTraceTest, MarksPortsAndInterruptCallsTheModelDoesNotKnow) {
  const testing_support::TemporaryFolder folder;
  player::Options options;
  options.trace_path = folder / "trace.csv";
  {
    player::IntroMachine intro(options);
    Machine& machine = intro.GetMachine();
    machine.ReadPort(0x60);
    platform::Registers registers;
    registers.ax = 0x4C00;
    machine.CallInterrupt(0x21, registers);
    machine.WritePort(0x3C6, 0xFF);
    machine.ReadPort(0x3DA);
    machine.ScheduleKeyPress(0, scan_code::kSpace);
    ASSERT_EQ(intro.Run(), 0);
    intro.FinishTrace();
    EXPECT_EQ(machine.Unmodelled(), (UnmodelledCounts{2, 1, 0}));
  }
  std::ifstream csv(folder / "trace.csv");
  std::vector<std::string> rows;
  for (std::string row; rows.size() < 5 && std::getline(csv, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], "0,0,0,060,R?,255,1");
  EXPECT_EQ(rows[2], "28,0,28,INT21,I?,4C00,1");
  EXPECT_EQ(rows[3], "28,0,28,3C6,W?,255,1");
  EXPECT_TRUE(rows[4].starts_with("56,0,56,3DA,R,0,")) << rows[4];
}

}  // namespace
