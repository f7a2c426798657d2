// The duplicate keys of WWIV 5 posts across runs (formats/post_keys.h has
// the file ROVANE.KEY).
//
// A post's header date starts as its FidoNet date and is stepped on by a
// second while another post of the same sub, title and sender holds it,
// in this run or in one of the last 60 days; the board then keeps both.
// A post that is an exact copy of one given a key before (the same
// MSGID, or without one the same sender, date, subject and text) gets
// that key again, so the board drops it as the copy it is.
//
// The file is read once per import pass and replaced whole at its end,
// before the packet is published (a packet whose keys could not be kept
// waits hidden for the next run, which adds them again); keys given more than 60 days ago whose
// date is more than 60 days from the run's clock go then, so it stays
// small. A file that exists but cannot be read, or is damaged, is never
// overwritten: no WWIV 5 post is imported while it stands (they wait,
// unmarked, in their directories), since a key given without it might be
// one the board holds already, and the board would drop that post.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/run_state.h"
#include "formats/post_keys.h"

namespace rovane {

inline constexpr std::uint32_t kPostKeyDays = 60;

struct PostKeyTable {
  bool loaded = false;
  bool usable = true;  // false: the file stands but cannot be trusted
  bool changed = false;
  std::uint32_t now = 0;
  std::string path;
  std::vector<PostKey> keys;
  std::unordered_set<std::uint64_t> taken;                // KeyHash of (sub, from, title, daten)
  std::unordered_map<std::uint64_t, std::size_t> copies;  // KeyHash of (sub, identity) -> key
  std::size_t held = 0;  // posts not imported for want of a usable file
};

// What a post is, for the copy test: its MSGID kludge, or without one the
// sender, date text, subject and converted text.
std::uint64_t PostIdentity(std::string_view stored_text, const std::string& sender,
                           const std::string& date, const std::string& subject,
                           const std::string& text);

// Reads the file of `datadir` once. A file that cannot be read or is
// damaged is said so (a warning, status 1) and makes the table unusable.
void LoadPostKeys(RunState& rs, PostKeyTable& t, const std::string& datadir, std::uint32_t now);

// The header date of a post of `sub` from (from_system, from_user) with
// `title`, whose FidoNet date is `fido_date`; the key is kept.
std::uint32_t PostKeyDate(PostKeyTable& t, const std::string& sub, std::uint16_t from_system,
                          std::uint16_t from_user, const std::string& title,
                          std::uint64_t identity, std::uint32_t fido_date);

// The posts of a packet that a stopped run wrote, before it is published:
// their keys may not have reached the file. Each that is not there yet is
// added, with the identity that `identities` gives its record (by the
// record's offset; its journal entry), so that a later copy of the post
// gets the same key (one without is added as taken only); one that is
// there counts as given now, as the board gets its post now. Loads the
// table of `datadir` when it is not loaded.
void AddPacketKeys(RunState& rs, PostKeyTable& t, const std::string& datadir,
                   const std::string& packet, std::uint32_t now,
                   const std::map<std::int64_t, std::uint64_t>& identities = {});

// Replaces the file whole when keys were given, without the old ones. A
// failure is said (a warning, status 1) and gives false: the packet whose
// posts got those keys must then wait, or a later run could give them to
// other posts.
bool SavePostKeys(RunState& rs, PostKeyTable& t);

// Once per pass, when posts were held: says why and what to do.
void SayPostsHeld(RunState& rs, const PostKeyTable& t);

}  // namespace rovane
