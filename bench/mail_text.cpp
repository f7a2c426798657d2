/*
 * Builds text by drawing words and names from fixed lists: sentences are gathered into lines,
 * lines into paragraphs, some under a quote prefix. The functions keep no state of their own; each
 * draw advances the caller's Rng, so an added, dropped or moved draw changes what is generated
 * after it from the same seed.
 */
#include "mail_text.h"

#include <cstdio>
#include <vector>

namespace rovane::bench {
namespace {

// Pick turns a draw into an index by the list's size, so adding or moving an entry changes the
// mail a given seed yields. Entries must not be empty, since Sentence looks at the first
// character.
const std::vector<std::string> kWords = {
    "the", "board", "modem", "echo", "sysop", "node", "mail", "message", "call", "tonight",
    "baud", "upload", "download", "file", "area", "door", "game", "user", "new", "old",
    "network", "hub", "packet", "toss", "scan", "setup", "config", "batch", "event", "weekend",
    "anyone", "know", "why", "my", "your", "our", "this", "that", "is", "was", "will", "would",
    "should", "could", "have", "has", "had", "been", "running", "works", "broken", "fixed",
    "again", "still", "never", "always", "maybe", "really", "just", "only", "also", "about",
    "with", "without", "from", "into", "over", "under", "after", "before", "when", "while",
    "because", "since", "and", "but", "or", "so", "if", "then", "than", "not", "no", "yes",
    "a", "an", "to", "of", "in", "on", "at", "for", "by", "it", "we", "they", "you", "I",
    "line", "phone", "bill", "long", "distance", "night", "rates", "drive", "disk", "megs",
    "fast", "slow", "speed", "error", "correction", "compression", "terminal", "program",
    "version", "release", "beta", "bug", "report", "thanks", "help", "please", "question",
    "answer", "reply", "read", "write", "post", "sub", "conference", "moderator", "rules",
    "nodelist", "zone", "net", "point", "address", "routing", "crash", "hold", "direct",
    "poll", "session", "handshake", "timeout", "retry", "busy", "signal", "noise", "cable",
};

const std::vector<std::string> kFirst = {
    "Mike", "Dave", "Sue", "Karen", "Tom", "Bill", "Lisa", "Gary", "Ann", "Rick", "Joe",
    "Nancy", "Steve", "Paul", "Carol", "Jim", "Linda", "Mark", "Jeff", "Donna", "Bjorn",
};
const std::vector<std::string> kLast = {
    "Olsen", "Smith", "Baker", "Novak", "Hughes", "Larsen", "Ward", "Keller", "Price",
    "Moreno", "Fischer", "Grant", "Hale", "Ito", "Jensen", "Kraus", "Lund", "Meyer", "Nash",
};
const std::vector<std::string> kBoards = {
    "Dusty Attic", "Night Owl", "Byte Barn", "Lakeside", "Iron Horse", "Blue Moon",
    "Basement", "Rusty Modem", "North Star", "Silicon Swamp", "Midnight Oil", "Data Den",
};
// Bytes a FidoNet text of old may carry: Latin-1 letters.
const std::vector<std::string> kEightBit = {"\xE9", "\xFC", "\xF6", "\xE5", "\xE4", "\xF8"};

std::string Sentence(Rng& rng) {
  std::string s;
  const int words = rng.Between(4, 16);
  for (int i = 0; i < words; ++i) {
    std::string w = rng.Pick(kWords);
    if (rng.OneIn(60)) w += rng.Pick(kEightBit);
    // Only a lower-case ASCII first letter is shifted; "I" stays as it is.
    if (i == 0 && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 'a' + 'A');
    if (i > 0) s += ' ';
    s += w;
  }
  s += rng.OneIn(5) ? "?" : ".";
  return s;
}

std::string Initials(Rng& rng) {
  std::string s;
  // Mike Olsen gives "MO", which BodyText makes into the prefix " MO> ".
  s += rng.Pick(kFirst)[0];
  s += rng.Pick(kLast)[0];
  return s;
}

}  // namespace

std::string BodyText(Rng& rng, std::size_t size, const std::string& eol) {
  std::string out;
  std::string line;
  std::string quote;  // "MO> " while a quoted paragraph runs
  auto end_line = [&] {
    out += quote + line + eol;
    line.clear();
  };
  // Only finished lines count towards `size`. Say size is 100, `out` holds 70 bytes and a
  // 40-character unquoted line is pending: a 50-character sentence pushes that line out, `out`
  // reaches 111 with a CR, the loop stops, and the last line brings the total to 162. A size of 0
  // yields an empty string.
  while (out.size() < size) {
    if (rng.OneIn(8)) {  // paragraph break, maybe into or out of a quote
      // The pending line goes out first, while `quote` still holds the prefix it belongs under;
      // changing the prefix before this would put the new one on the old line.
      if (!line.empty()) end_line();
      out += eol;
      quote = rng.OneIn(3) ? " " + Initials(rng) + "> " : "";
    }
    const std::string s = Sentence(rng);
    if (!line.empty() && quote.size() + line.size() + 1 + s.size() > 72) end_line();
    if (!line.empty()) line += ' ';
    line += s;
  }
  if (!line.empty()) end_line();
  return out;
}

std::string PersonName(Rng& rng) { return rng.Pick(kFirst) + " " + rng.Pick(kLast); }

std::string SubjectLine(Rng& rng) {
  std::string s = rng.OneIn(2) ? "Re: " : "";
  const int words = rng.Between(2, 7);
  for (int i = 0; i < words; ++i) {
    if (i > 0) s += ' ';
    s += rng.Pick(kWords);
  }
  return s;
}

std::string BoardName(Rng& rng) { return "The " + rng.Pick(kBoards) + " BBS"; }

std::string PhoneNumber(Rng& rng) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d-555-%04d", rng.Between(201, 989), rng.Between(0, 9999));
  return buf;
}

}  // namespace rovane::bench
