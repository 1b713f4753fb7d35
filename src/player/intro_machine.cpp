/*
 * Builds the model machine, attaches the trace's observers when there is a target, and runs the
 * intro on it. FinishTrace belongs after Run, during which entries are added.
 */
#include "player/intro_machine.h"

#include "intro/intro_sequence.h"
#include "own_intro/intro_blocks_in_place.h"

namespace player {

using namespace platform::emulated;

IntroMachine::IntroMachine(const Options& options)
    : IntroMachine(options, options.trace_path.empty()
                                ? std::nullopt
                                : std::optional<OutputTarget>(ExamineFile(options.trace_path))) {}

// Only a reference to the blocks in `options` is kept, so `options` must outlive this object.
IntroMachine::IntroMachine(const Options& options, const std::optional<OutputTarget>& trace)
    : intro_blocks_(options.own_intro.intro_blocks), machine_(LenientOptions()) {
  if (!trace) return;
  trace_.emplace(*trace);
  // The observers hold `this`, so the object must stay where it was built.
  machine_.SetPortObserver([this](const PortAccess& access) { trace_->Add(access); });
  machine_.SetUnmodelledCallObserver([this](const UnmodelledCall& call) { trace_->Add(call); });
}

int IntroMachine::Run() {
  const own_intro::IntroBlocksInPlace blocks(intro_blocks_);
  return RunProgram(machine_, &intro::IntroSequence);
}

void IntroMachine::FinishTrace() {
  if (trace_) trace_->Finish();
}

}  // namespace player
