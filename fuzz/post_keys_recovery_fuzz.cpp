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
#include "platform/fs.h"
#include "site.h"

namespace {

using namespace rovane;

constexpr std::uint32_t kDays = kPostKeyDays * 24u * 3600u;

std::uint32_t Long(fuzz::Input& in) { return in.Word() | (static_cast<std::uint32_t>(in.Word()) << 16); }

// A time within about three years of `now`.
std::uint32_t Near(fuzz::Input& in, std::uint32_t now) {
  return now + static_cast<std::uint32_t>(static_cast<std::int16_t>(in.Word())) * 3600u;
}

std::string BuiltKeys(fuzz::Input& in, std::uint32_t now) {
  std::vector<PostKey> keys(in.Byte() % 16);
  for (PostKey& k : keys) {
    const std::string_view sub = in.Take(in.Byte() % kPostKeySubWidth);
    k.sub = UpperAscii(std::string(sub.substr(0, sub.find('\0'))));
    k.from_system = in.Word();
    k.from_user = in.Word();
    k.daten = Near(in, now);
    k.given = Near(in, now);
    k.title = Long(in);
    k.identity = Long(in);
  }
  return EncodePostKeys(keys);
}

// Whole records, mostly WWIV 5 posts, then as many bytes cut off the end
// as the input says.
std::string BuiltPacket(fuzz::Input& in, std::uint32_t now) {
  std::string packet;
  for (int n = in.Byte() % 8; n > 0; --n) {
    const std::uint8_t kind = in.Byte();
    NetHeader h;
    h.msg_type = kind & 1 ? kind >> 1 : kMsgNewPost;
    h.from_system = in.Word();
    h.from_user = in.Word();
    h.list_len = kind & 2 ? 0 : in.Byte() % 3;
    h.date = Near(in, now);
    std::string body;
    for (std::uint16_t i = 0; i < h.list_len; ++i) {
      const std::uint16_t node = in.Word();
      body += static_cast<char>(node & 0xFF);
      body += static_cast<char>(node >> 8);
    }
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
  if (key_there) key_file = how & 4 ? BuiltKeys(in, now) : std::string(in.Take(in.Word()));
  const std::string packet = how & 8 ? BuiltPacket(in, now) : std::string(in.rest());

  fuzz::ScratchSite site;
  if (key_there) site.Write("data/ROVANE.KEY", key_file);
  site.Write("data/.rovane-packet-old", packet);
  std::vector<PostKey> old_keys;
  KeysDamage damage;
  const bool sound = !key_there || DecodePostKeys(key_file, old_keys, damage);

  RunState rs = fuzz::QuietRunState();
  rs.WWIV_Version = 5;
  PostKeyTable keys;
  try {
    RecoverPackets(rs, "data", [&](const std::string& path) {
      AddPacketKeys(rs, keys, "data", path, now);
      SavePostKeys(rs, keys);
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
  if (key_after && !DecodePostKeys(after, new_keys, damage)) __builtin_trap();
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
    PostKey k;
    k.sub = UpperAscii(parts.sub_text).substr(0, kPostKeySubWidth - 1);
    k.from_system = f.header.from_system;
    k.from_user = f.header.from_user;
    k.title = KeyHash64(LowerAscii(parts.title));
    k.daten = f.header.date;
    if (!Has(new_keys, k)) __builtin_trap();
  }
  return 0;
}
