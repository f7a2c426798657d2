// Plausible message text for generated mail: wrapped sentences, quoted
// lines, the odd 8-bit letter, and the names and subjects around them.
#pragma once

#include <string>

#include "rng.h"

namespace rovane::bench {

// Lines of at most 72 characters, each ended by `eol`, of about `size`
// bytes in all (never less). Some lines quote an earlier writer.
std::string BodyText(Rng& rng, std::size_t size, const std::string& eol);

std::string PersonName(Rng& rng);    // "Mike Olsen"
std::string SubjectLine(Rng& rng);   // "Re: modem settings for the new board"
std::string BoardName(Rng& rng);     // "The Dusty Attic BBS"
std::string PhoneNumber(Rng& rng);   // "612-555-0147"

}  // namespace rovane::bench
