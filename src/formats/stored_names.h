// The names of FidoNet stored messages in an area directory: "<n>.MSG",
// numbered from 1, the suffix in any case. A name that starts with "." is
// how this system hides its own temporaries, and is never a message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/number.h"  // LeadingNumber: a stored message's number
#include "platform/dir_handle.h"
#include "platform/dir_sizes.h"

namespace rovane {

// A stored message's name: "<something>.msg", the suffix in any case, not
// hidden.
bool IsStoredMessageName(std::string_view name);

// The stored messages of a listing: ordinary, non-hidden files whose name
// ends in ".msg" in any case, in ascending message number (the leading
// decimal number, leniently read), then by name.
std::vector<std::string> StoredMessageNames(const std::vector<NameEntry>& listing);

// The stored messages of `dir` with their sizes, in that order. A
// directory that does not exist or cannot be read gives none.
std::vector<DirEntry> FindStoredMessages(const std::string& dir);

}  // namespace rovane
