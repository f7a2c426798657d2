/*
 * Converts the list of post keys to and from the bytes of its file, and builds the part of a key
 * that comes from the post itself. EncodePostKeys writes the records first and the head last,
 * since the checksum in the head is taken over the finished records. DecodePostKeys checks size,
 * magic, version, record count and checksum in that order and fills keys only once all of them
 * hold. The byte offsets in the two functions must change together, along with kVersion and
 * kPostKeySize.
 */
#include "formats/post_keys.h"

#include <algorithm>

#include "formats/bytes.h"
#include "platform/ascii.h"
#include "platform/format.h"

namespace rovane {
namespace {

constexpr char kMagic[4] = {'R', 'K', 'E', 'Y'};
constexpr std::uint16_t kVersion = 1;

// FNV-1a of the width of T.
template <typename T>
T Fnv1a(std::string_view bytes, T basis, T prime) {
  T h = basis;
  for (char c : bytes) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
    // sign-extended and flip the high bits of the hash too.
    h ^= static_cast<unsigned char>(c);
    h *= prime;
  }
  return h;
}

std::uint32_t Hash32(std::string_view bytes) {
  return Fnv1a<std::uint32_t>(bytes, 2166136261u, 16777619u);
}

void Put64(std::uint8_t* p, std::uint64_t v) {
  Put32(p, static_cast<std::uint32_t>(v));
  Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
std::uint64_t Get64(const std::uint8_t* p) {
  return Get32(p) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}

Error Damaged(std::int64_t at, std::string what) { return DamagedError({}, at, std::move(what)); }

}  // namespace

std::uint64_t KeyHash64(std::string_view bytes) {
  return Fnv1a<std::uint64_t>(bytes, 14695981039346656037ull, 1099511628211ull);
}

std::string EncodePostKeys(const std::vector<PostKey>& keys) {
  // Zero-filled at full size, so that bytes not written later have a fixed value; the checksum
  // covers them as well.
  std::string out(kPostKeysHeadSize + keys.size() * kPostKeySize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const PostKey& k = keys[i];
    std::uint8_t* r = p + kPostKeysHeadSize + i * kPostKeySize;
    PutText(r, kPostKeySubWidth, k.sub);
    Put16(r + 16, k.from_system);
    Put16(r + 18, k.from_user);
    Put32(r + 20, k.daten);
    Put32(r + 24, k.given);
    Put64(r + 28, k.title);
    Put64(r + 36, k.identity);
  }
  for (std::size_t i = 0; i < sizeof kMagic; ++i) out[i] = kMagic[i];
  Put16(p + 4, kVersion);
  Put16(p + 6, static_cast<std::uint16_t>(kPostKeySize));
  Put32(p + 8, static_cast<std::uint32_t>(keys.size()));
  Put32(p + 12, Hash32(std::string_view(out).substr(kPostKeysHeadSize)));
  return out;
}

Expected<std::vector<PostKey>> DecodePostKeys(std::string_view bytes) {
  if (bytes.size() < kPostKeysHeadSize) {
    return Damaged(0, Format("%zu bytes are too few for the 16-byte head", bytes.size()));
  }
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (bytes.substr(0, 4) != std::string_view(kMagic, 4)) {
    return Damaged(0, "it does not begin with RKEY");
  }
  if (Get16(p + 4) != kVersion || Get16(p + 6) != kPostKeySize) {
    return Damaged(
        4, Format("version %u with records of %u bytes, not version 1 with 44",
                  static_cast<unsigned>(Get16(p + 4)), static_cast<unsigned>(Get16(p + 6))));
  }
  // Held in 64 bits so that the product cannot wrap: 2 records want 16 + 88 = 104 bytes, and even
  // the largest 32-bit count stays far below the limit. As the size must match exactly, a false
  // count is refused before it can size the vector.
  const std::uint64_t count = Get32(p + 8);
  const std::uint64_t want = kPostKeysHeadSize + count * kPostKeySize;
  if (want != bytes.size()) {
    // The offset told is where the shorter of the two ends: the file's end when records are
    // lacking, the first surplus byte when there are too many.
    return Damaged(static_cast<std::int64_t>(std::min<std::uint64_t>(want, bytes.size())),
                   Format("%llu records take %llu bytes, the file has %zu",
                          static_cast<unsigned long long>(count),
                          static_cast<unsigned long long>(want), bytes.size()));
  }
  if (Get32(p + 12) != Hash32(bytes.substr(kPostKeysHeadSize))) {
    return Damaged(12, "the records do not match their checksum");
  }
  std::vector<PostKey> keys(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* r = p + kPostKeysHeadSize + i * kPostKeySize;
    PostKey& k = keys[i];
    k.sub = GetText(r, kPostKeySubWidth);
    k.from_system = Get16(r + 16);
    k.from_user = Get16(r + 18);
    k.daten = Get32(r + 20);
    k.given = Get32(r + 24);
    k.title = Get64(r + 28);
    k.identity = Get64(r + 36);
  }
  return keys;
}

PostKey PostKeyOf(std::string_view sub, std::uint16_t from_system, std::uint16_t from_user,
                  std::string_view title) {
  PostKey k;
  // Cut to 15 characters, which leaves the last byte of the 16-byte field for the NUL. Subs that
  // differ only after that share one text.
  k.sub = UpperAscii(sub).substr(0, kPostKeySubWidth - 1);
  k.from_system = from_system;
  k.from_user = from_user;
  k.title = KeyHash64(LowerAscii(title));
  return k;
}

}  // namespace rovane
