// The keyboard and its controller: scan codes, and the Ctrl-Break the players send as one,
// held from the moment they arrive until the interrupt logic hands them to the BIOS.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/emulated/machine/clock.h"

namespace platform::emulated {

class Keyboard {
 public:
  enum class Kind { kScanCode, kCtrlBreak };
  struct Input {
    DotClock at = 0;
    Kind kind = Kind::kScanCode;
    uint8_t scan = 0;
  };

  // An input that arrives now, after every one before it.
  void Arrive(const Input& input) { inputs_.push_back(input); }
  // An input that is to arrive at its time, in order among the others.
  void Schedule(const Input& input) {
    inputs_.push_back(input);
    std::stable_sort(inputs_.begin(), inputs_.end(),
                     [](const Input& a, const Input& b) { return a.at < b.at; });
  }

  bool Holding() const { return !inputs_.empty(); }
  // The arrival time of the next input; only while Holding().
  DotClock NextArrival() const { return inputs_.front().at; }

  // Hands each input that has arrived by `now` to `deliver`, in order.
  template <typename Deliver>
  void DeliverArrived(DotClock now, Deliver deliver) {
    size_t delivered = 0;
    while (delivered < inputs_.size() && inputs_[delivered].at <= now) {
      // A copy, as the BIOS's handling of one input may add others.
      const Input input = inputs_[delivered++];
      deliver(input);
    }
    inputs_.erase(inputs_.begin(), inputs_.begin() + static_cast<std::ptrdiff_t>(delivered));
  }

 private:
  std::vector<Input> inputs_;
};

}  // namespace platform::emulated
