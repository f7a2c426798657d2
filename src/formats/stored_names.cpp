/*
 * Picks the stored messages out of a directory listing and orders them by number; their sizes are
 * then looked up through the same open directory.
 */
#include "formats/stored_names.h"

#include <algorithm>

#include "platform/ascii.h"

namespace rovane {

// Five characters at least, so that something stands before the suffix.
bool IsStoredMessageName(std::string_view name) {
  return name.size() >= 5 && name[0] != '.' && EqualNoCase(name.substr(name.size() - 4), ".msg");
}

std::vector<std::string> StoredMessageNames(const std::vector<NameEntry>& listing) {
  struct Numbered {
    std::int32_t n;
    const std::string* name;
  };
  std::vector<Numbered> found;
  for (const NameEntry& e : listing) {
    if (e.file && IsStoredMessageName(e.name)) found.push_back({LeadingNumber(e.name), &e.name});
  }
  // By number 2.msg precedes 10.msg; the name settles ties such as 01.msg and 1.msg, making the
  // result independent of listing order.
  std::sort(found.begin(), found.end(), [](const Numbered& a, const Numbered& b) {
    if (a.n != b.n) return a.n < b.n;
    return *a.name < *b.name;
  });
  std::vector<std::string> names;
  names.reserve(found.size());
  for (const Numbered& f : found) names.push_back(*f.name);
  return names;
}

std::vector<DirEntry> FindStoredMessages(const std::string& dir) {
  DirHandle d;
  std::vector<NameEntry> listing;
  if (!d.Open(dir) || !d.List(listing)) return {};
  return SizesIn(d, StoredMessageNames(listing));
}

}  // namespace rovane
