#include "import/post_key_table.h"

#include <algorithm>
#include <utility>

#include "formats/net_body.h"
#include "formats/net_file.h"
#include "formats/net_header.h"
#include "platform/any_case.h"
#include "platform/exists.h"
#include "platform/file.h"
#include "platform/replace_file.h"

namespace rovane {
namespace {

// 60 days come to 5,184,000 seconds, well inside 32 bits.
constexpr std::uint32_t kKeepSeconds = kPostKeyDays * 24u * 3600u;

// The bytes of a few numbers and a text, for one hash over all of them.
struct Mix {
  std::string bytes;
  // The closing NUL marks where a field ends; without it "AB" then "C" would give the same bytes
  // as "A" then "BC".
  Mix& Text(std::string_view t) {
    bytes.append(t);
    bytes += '\0';
    return *this;
  }
  // A number takes eight bytes, lowest first, whatever its type or the machine's byte order, so it
  // needs no end mark and hashes alike everywhere.
  Mix& Number(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(v >> (8 * i));
    return *this;
  }
  std::uint64_t Hash() const { return KeyHash64(bytes); }
};

std::uint64_t TakenKey(const PostKey& k) {
  return Mix{}.Text(k.sub).Number(k.from_system).Number(k.from_user).Number(k.title)
      .Number(k.daten).Hash();
}
// A copy is the same post under the same title: the same identity with
// another title is another post, with a key of its own.
std::uint64_t CopyKey(const PostKey& k) {
  return Mix{}
      .Text(k.sub)
      .Number(k.from_system)
      .Number(k.from_user)
      .Number(k.title)
      .Number(k.identity)
      .Hash();
}

// The first key of a copy stays its key; a key without an identity (of a
// packet whose posts could not be told) is never a copy's.
void Index(PostKeyTable& t, std::size_t i) {
  t.taken.insert(TakenKey(t.keys[i]));
  if (t.keys[i].identity != 0) t.copies.try_emplace(CopyKey(t.keys[i]), i);
}

// Kept: given in the last 60 days, or dated within 60 days of the clock
// (a later post of that date could still meet it).
bool StillNeeded(const PostKey& k, std::uint32_t now) {
  const auto near = [&](std::uint32_t stamp) {
    // The smaller stamp is taken from the larger because unsigned subtraction would wrap: 100 -
    // 200 would give 4294967196 and make a near date look far off.
    const std::uint32_t gap = stamp > now ? stamp - now : now - stamp;
    return gap <= kKeepSeconds;
  };
  return near(k.given) || near(k.daten);
}

// The MSGID kludge's value, from a line of the stored text that begins
// with ^AMSGID:; empty when there is none.
std::string_view MsgId(std::string_view text) {
  static constexpr std::string_view kTag = "\x01MSGID:";
  for (std::size_t at = 0; at < text.size();) {
    // With no further CR, find returns npos and min brings it down to the text's end, so an
    // unterminated last line is still examined.
    const std::size_t end = std::min(text.find('\r', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (line.starts_with(kTag)) {
      std::string_view id = line.substr(kTag.size());
      while (!id.empty() && (id.front() == ' ' || id.front() == '\n')) id.remove_prefix(1);
      while (!id.empty() && (id.back() == ' ' || id.back() == '\0')) id.remove_suffix(1);
      if (!id.empty()) return id;
    }
    at = end + 1;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return {};
}

}  // namespace

std::uint64_t PostIdentity(std::string_view stored_text, const std::string& sender,
                           const std::string& date, const std::string& subject,
                           const std::string& text) {
  const std::string_view id = MsgId(stored_text);
  // The leading words "MSGID" and "TEXT" keep the two kinds of identity apart even if their
  // contents were to match.
  if (!id.empty()) return Mix{}.Text("MSGID").Text(id).Hash();
  return Mix{}.Text("TEXT").Text(sender).Text(date).Text(subject).Text(text).Hash();
}

void LoadPostKeys(RunState& rs, PostKeyTable& t, const std::string& datadir, std::uint32_t now) {
  t = PostKeyTable{};
  t.loaded = true;
  t.now = now;
  t.path = DataFile(datadir, kPostKeysFileName);
  if (!PathExists(t.path)) return;
  std::string bytes;
  if (Status read = ReadWholeFile(t.path, bytes); !read) {
    Reason(rs, read.error());
    Warn(rs, "Error reading %s: no WWIV 5 post is imported until it can be read\n",
         t.path.c_str());
    t.usable = false;
  } else if (Expected<std::vector<PostKey>> keys = DecodePostKeys(bytes); !keys) {
    Warn(rs,
         "%s is damaged at offset %lld (%s): no WWIV 5 post is imported until it is restored "
         "or removed\n",
         t.path.c_str(), static_cast<long long>(keys.error().at), keys.error().what.c_str());
    t.usable = false;
  } else {
    t.keys = std::move(*keys);
  }
  if (!t.usable) {
    MarkFailed(rs);
    return;
  }
  for (std::size_t i = 0; i < t.keys.size(); ++i) Index(t, i);
}

std::uint32_t PostKeyDate(PostKeyTable& t, const std::string& sub, std::uint16_t from_system,
                          std::uint16_t from_user, const std::string& title,
                          std::uint64_t identity, std::uint32_t fido_date) {
  PostKey k = PostKeyOf(sub, from_system, from_user, title);
  k.identity = identity;
  k.given = t.now;
  t.changed = true;
  if (auto it = t.copies.find(CopyKey(k)); it != t.copies.end()) {
    PostKey& earlier = t.keys[it->second];
    if (earlier.sub == k.sub && earlier.from_system == k.from_system &&
        earlier.from_user == k.from_user && earlier.identity == identity &&
        earlier.title == k.title) {
      earlier.given = t.now;  // the board still holds it: the key stays
      return earlier.daten;
    }
  }
  k.daten = fido_date;
  while (t.taken.count(TakenKey(k)) != 0) ++k.daten;
  t.keys.push_back(k);
  Index(t, t.keys.size() - 1);
  return k.daten;
}

void AddPacketKeys(RunState& rs, PostKeyTable& t, const std::string& datadir,
                   const std::string& packet, std::uint32_t now,
                   const std::map<std::int64_t, std::uint64_t>& identities) {
  std::string bytes;
  if (Status read = ReadWholeFile(packet, bytes); !read) {
    Reason(rs, read.error());
    Warn(rs, "Error reading %s: the keys of its posts are not kept\n", packet.c_str());
    MarkFailed(rs);
    return;
  }
  NetFileReader reader(bytes);
  NetFrame f;
  std::string_view body;
  std::unordered_map<std::uint64_t, std::size_t> file_keys;  // TakenKey -> key, once needed
  while (reader.Next(f) && f.whole()) {
    if (f.header.msg_type != kMsgNewPost) continue;
    reader.Body(f, f.header.length, body);  // from memory: cannot fail
    const NetBody parts = SplitNetBody(f.header.msg_type, body);
    if (!t.loaded) LoadPostKeys(rs, t, datadir, now);
    if (!t.usable) return;
    PostKey k = PostKeyOf(parts.sub_text, f.header.from_system, f.header.from_user, parts.title);
    k.daten = f.header.date;
    k.given = t.now;
    if (const auto id = identities.find(f.offset); id != identities.end()) k.identity = id->second;
    if (t.taken.count(TakenKey(k)) != 0) {
      // The board gets this post now: its key is kept as given now, or
      // the file could let it go while the board holds the post; a key of
      // the file without the post's identity gets it.
      if (file_keys.empty()) {
        for (std::size_t i = 0; i < t.keys.size(); ++i) file_keys.emplace(TakenKey(t.keys[i]), i);
      }
      if (auto it = file_keys.find(TakenKey(k)); it != file_keys.end()) {
        PostKey& kept = t.keys[it->second];
        kept.given = t.now;
        if (kept.identity == 0 && k.identity != 0) {
          kept.identity = k.identity;
          Index(t, it->second);
        }
        t.changed = true;
      }
      continue;
    }
    t.keys.push_back(k);
    Index(t, t.keys.size() - 1);
    t.changed = true;
  }
}

bool SavePostKeys(RunState& rs, PostKeyTable& t) {
  if (!t.loaded || !t.usable || !t.changed) return true;
  std::vector<PostKey> kept;
  kept.reserve(t.keys.size());
  std::copy_if(t.keys.begin(), t.keys.end(), std::back_inserter(kept),
               [&](const PostKey& k) { return StillNeeded(k, t.now); });
  if (Status replaced = ReplaceFile(t.path, EncodePostKeys(kept)); !replaced) {
    Warn(rs,
         "Can't write to %s (%s): the packet of this run's posts waits until their keys are kept\n",
         t.path.c_str(), replaced.error().step.c_str());
    Reason(rs, t.path, replaced.error().reason);
    MarkFailed(rs);
    return false;
  }
  t.changed = false;
  return true;
}

void SayPostsHeld(RunState& rs, const PostKeyTable& t) {
  if (t.held == 0) return;
  Warn(rs, "%zu WWIV 5 post%s not imported, left for a later run: %s cannot be trusted (removing "
           "it forgets the keys given, and the board may then drop a new post as a duplicate "
           "of one from the last %u days)\n",
       t.held, t.held == 1 ? "" : "s", t.path.c_str(), static_cast<unsigned>(kPostKeyDays));
}

}  // namespace rovane
