// ROVANE.KEY, the duplicate keys of the posts that the import pass gave a
// WWIV 5 board, in the data directory.
//
// The board's network software drops a post as a duplicate when the sub
// already holds one with the same header date, title, from_system and
// from_user, however long ago that one came. The file remembers the keys
// given, so that a later run never gives a different post a key that is
// taken, and gives an exact copy of an earlier post the key it had.
//
//   off  width  contents (little-endian)
//    0    4     "RKEY"
//    4    2     version, 1
//    6    2     record size, 44
//    8    4     number of records
//   12    4     FNV-1a (32 bits) of all the record bytes
//   16   44 each, one record per key:
//     0  16     sub type text as the post's record names it, upper case,
//               NUL-terminated, NUL-filled
//    16   2     from_system
//    18   2     from_user
//    20   4     daten, the header date given
//    24   4     when it was given last (the run's clock)
//    28   8     FNV-1a (64 bits) of the title in lower case
//    36   8     FNV-1a (64 bits) of what the post is: its MSGID, or without
//               one its sender, date, subject and text
//
// A file of any other form is damaged; nothing in it is trusted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace rovane {

inline constexpr const char* kPostKeysFileName = "ROVANE.KEY";
inline constexpr std::size_t kPostKeysHeadSize = 16;
inline constexpr std::size_t kPostKeySize = 44;
inline constexpr std::size_t kPostKeySubWidth = 16;

struct PostKey {
  std::string sub;
  std::uint16_t from_system = 0;
  std::uint16_t from_user = 0;
  std::uint32_t daten = 0;
  std::uint32_t given = 0;
  std::uint64_t title = 0;
  std::uint64_t identity = 0;
};

std::uint64_t KeyHash64(std::string_view bytes);

// The key fields a post is known by: its sub type text in upper case, cut
// to the field, its sender, and its title hashed in any case (the board
// compares titles so); its dates and identity are the caller's.
PostKey PostKeyOf(std::string_view sub, std::uint16_t from_system, std::uint16_t from_user,
                  std::string_view title);

std::string EncodePostKeys(const std::vector<PostKey>& keys);

// The keys of a whole file, or for a damaged one a damaged Error that says
// at which offset and what is wrong (its file left for the caller to name).
Expected<std::vector<PostKey>> DecodePostKeys(std::string_view bytes);

}  // namespace rovane
