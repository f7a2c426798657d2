// What goes with the queue unexported: the messages no area entry of the
// export pass took, counted by why none did, so that the listing names
// each kind instead of deleting it without a word.
#pragma once

#include <cstddef>
#include <optional>

#include "config/config_reading.h"
#include "core/run_state.h"
#include "export/pass_queue.h"
#include "export/queue_route.h"

namespace rovane {

// Why a message of the queue that no entry took goes with it unexported.
enum class UnexportedKind { Own, NoEntry, NotFlagged, ByNumber, Other };

// The kind of the message of route `r` that no entry took; of a post,
// `unflagged_sub` tells whether a SUB: line not flagged Y names its sub.
// Nothing for a message an earlier run took. The run counts by it and
// --check explains the queue by it.
std::optional<UnexportedKind> UnexportedKindOf(const Route& r, bool unflagged_sub);

struct Unexported {
  std::size_t own = 0;          // of the gateway's own node: never sent back out
  std::size_t no_entry = 0;     // posts of a sub no SUB: line names
  std::size_t not_flagged = 0;  // posts of a sub whose SUB: line is not flagged Y
  std::size_t by_number = 0;    // email by user number: never exported
  std::size_t other = 0;        // a type no entry takes (email by name without MAIL:, ...)
};

// Adds the messages of the queue in hand that are still unconsumed, to
// be deleted with it; called just before the queue is finished, after a
// whole reading of FIDO.NET (`reading`, which names the subs read past).
void CountUnexported(const ConfigReading& reading, const PassQueue& q, Unexported& n);

// One listing line per kind that occurred, with its count. Those that
// point at mail a sender expects to arrive are warnings; posts of a sub
// that is not flagged Y go by the sysop's own choice.
void PrintUnexported(RunState& rs, const Unexported& n);

}  // namespace rovane
