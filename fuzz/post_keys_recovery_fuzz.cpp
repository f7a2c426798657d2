// ROVANE.KEY together with a packet left by a stopped run, as the import
// pass begins: the packet is cut back to its whole records and published,
// the keys of its WWIV 5 posts added to the table and the table saved
// first. The first bytes pick the clock and how the two files are made:
// of the input's bytes as they are, or built from it (keys by the file's
// own encoder, posts as whole records, then cut short where the input
// says), so that both the damaged and the sound are met. What must hold:
// a damaged key file is never written over; a sound one stays sound, and
// keeps every key of the last 60 days; and every post the published
// packet holds has its key in it.
#include <filesystem>
#include <utility>
#include <vector>

#include "core/run_state.h"
#include "formats/net_body.h"
#include "formats/net_file.h"
#include "formats/net_header.h"
#include "formats/post_keys.h"
#include "fuzz_support.h"
#include "import/packet_file.h"
#include "import/post_key_table.h"
#include "platform/ascii.h"
#include "site.h"

namespace {

using namespace rovane;

constexpr std::uint32_t kDays = kPostKeyDays * 24u * 3600u;

std::uint32_t Long(fuzz::Input& in) {
  return in.Word() | (static_cast<std::uint32_t>(in.Word()) << 16);
}

// A time within about three years of `now`.
std::uint32_t Near(fuzz::Input& in, std::uint32_t now) {
  return now + static_cast<std::uint32_t>(static_cast<std::int16_t>(in.Word())) * 3600u;
}

// A post as the input gives it: its sub type text and title, and the
// key fields of its record.
struct Post {
  std::string sub, title;
  std::uint16_t from_system = 0, from_user = 0;
  std::uint32_t daten = 0;
};

Post TakePost(fuzz::Input& in, std::uint32_t now) {
  Post p;
  const std::string_view sub = in.Take(in.Byte() % kPostKeySubWidth);
  p.sub = std::string(sub.substr(0, sub.find('\0')));
  const std::string_view title = in.Take(in.Byte() % 32);
  p.title = std::string(title.substr(0, title.find('\0')));
  p.from_system = in.Word();
  p.from_user = in.Word();
  p.daten = Near(in, now);
  return p;
}

// Keys of posts the input gives (their own, which a packet may hold too).
std::string BuiltKeys(fuzz::Input& in, std::uint32_t now, std::vector<Post>& posts) {
  std::vector<PostKey> keys(in.Byte() % 16);
  for (PostKey& k : keys) {
    const Post p = TakePost(in, now);
    posts.push_back(p);
    k.sub = UpperAscii(p.sub);
    k.from_system = p.from_system;
    k.from_user = p.from_user;
    k.daten = p.daten;
    k.given = Near(in, now);
    k.title = KeyHash64(LowerAscii(p.title));
    k.identity = Long(in);
  }
  return EncodePostKeys(keys);
}

// Whole records, mostly WWIV 5 posts (new ones, or ones of a key in the
// file), then as many bytes cut off the end as the input says.
std::string BuiltPacket(fuzz::Input& in, std::uint32_t now, const std::vector<Post>& known) {
  std::string packet;
  for (int n = in.Byte() % 8; n > 0; --n) {
    const std::uint8_t kind = in.Byte();
    NetHeader h;
    h.msg_type = kind & 1 ? kind >> 2 : kMsgNewPost;
    const Post p = kind & 2 && !known.empty() ? known[in.Byte() % known.size()] : TakePost(in, now);
    h.from_system = p.from_system;
    h.from_user = p.from_user;
    h.date = p.daten;
    h.list_len = kind & 128 ? in.Byte() % 3 : 0;
    std::string body;
    for (std::uint16_t i = 0; i < h.list_len; ++i) {
      const std::uint16_t node = in.Word();
      body += static_cast<char>(node & 0xFF);
      body += static_cast<char>(node >> 8);
    }
    body += p.sub + '\0' + p.title + '\0';
    body.append(in.Take(in.Byte()));
    h.length = static_cast<std::uint32_t>(body.size() - 2u * h.list_len);
    packet += EncodeNetMessage(h, body);
  }
  packet.resize(packet.size() - std::min<std::size_t>(packet.size(), in.Byte() % 32));
  return packet;
}

bool Read(const std::string& path, std::string& bytes) {
  return std::filesystem::exists(path) && ReadWholeFile(path, bytes);
}

bool Has(const std::vector<PostKey>& keys, const PostKey& k) {
  for (const PostKey& o : keys) {
    if (o.sub == k.sub && o.from_system == k.from_system && o.from_user == k.from_user &&
        o.daten == k.daten && o.title == k.title) {
      return true;
    }
  }
  return false;
}

bool Recent(const PostKey& k, std::uint32_t now) {
  const auto near = [&](std::uint32_t t) { return (t > now ? t - now : now - t) <= kDays; };
  return near(k.given) || near(k.daten);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t how = in.Byte();
  const std::uint32_t now = how & 1 ? Long(in) : 1700000000u + in.Word() * 3600u;
  std::string key_file;
  const bool key_there = (how & 2) != 0;
  std::vector<Post> posts;
  if (key_there) key_file = how & 4 ? BuiltKeys(in, now, posts) : std::string(in.Take(in.Word()));
  const std::string packet = how & 8 ? BuiltPacket(in, now, posts) : std::string(in.rest());

  fuzz::ScratchSite site;
  if (key_there) site.Write("data/ROVANE.KEY", key_file);
  site.Write("data/.rovane-packet-old", packet);
  std::vector<PostKey> old_keys;
  bool sound = true;
  if (key_there) {
    Expected<std::vector<PostKey>> decoded = DecodePostKeys(key_file);
    sound = static_cast<bool>(decoded);
    if (decoded) old_keys = std::move(*decoded);
  }

  RunState rs = fuzz::QuietRunState();
  PostKeyTable keys;
  try {
    RecoverPackets(rs, "data", [&](const std::string& path) {
      AddPacketKeys(rs, keys, "data", path, now);
      return SavePostKeys(rs, keys);  // the packet waits while its keys are not saved
    });
  } catch (const Fatal&) {
    __builtin_trap();
  }

  std::string after;
  const bool key_after = Read(site.Path("data/ROVANE.KEY"), after);
  if (!sound) {
    if (!key_after || after != key_file) __builtin_trap();  // never written over
    return 0;
  }
  std::vector<PostKey> new_keys;
  if (key_after) {
    Expected<std::vector<PostKey>> decoded = DecodePostKeys(after);
    if (!decoded) __builtin_trap();
    new_keys = std::move(*decoded);
  }
  if (key_after && after != key_file) {
    for (const PostKey& k : old_keys) {
      if (Recent(k, now) && !Has(new_keys, k)) __builtin_trap();
    }
  }
  std::string published;
  if (!Read(site.Path("data/P1.NET"), published)) return 0;
  NetFileReader reader(published);
  NetFrame f;
  std::string_view body;
  while (reader.Next(f)) {
    if (!f.whole()) __builtin_trap();  // published: whole records only
    if (f.header.msg_type != kMsgNewPost) continue;
    reader.Body(f, f.header.length, body);
    const NetBody parts = SplitNetBody(f.header.msg_type, body);
    PostKey k = PostKeyOf(parts.sub_text, f.header.from_system, f.header.from_user, parts.title);
    k.daten = f.header.date;
    if (!Has(new_keys, k)) __builtin_trap();
  }
  return 0;
}
