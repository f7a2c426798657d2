#include "formats/charset.h"

#include <locale.h>

#include <map>
#include <optional>
#include <utility>

#include "platform/ascii.h"
#include "platform/converter.h"

namespace rovane {
namespace {

struct Name {
  std::string_view fido;
  std::string_view library;
};

// Old FidoNet names for a set and the identifier written today.
constexpr Name kOldNames[] = {
    {"IBMPC", "CP437"}, {"+7_FIDO", "CP866"}, {"+7", "CP866"}, {"MAC", "CP10000"},
};

// FidoNet identifiers that the C library knows by another name. CP437,
// CP850, CP866, CP1251, UTF-8 and the like it knows as they are written.
constexpr Name kLibraryNames[] = {
    {"CP10000", "MACINTOSH"},   {"LATIN-1", "ISO-8859-1"},  {"LATIN-2", "ISO-8859-2"},
    {"LATIN-3", "ISO-8859-3"},  {"LATIN-4", "ISO-8859-4"},  {"LATIN-5", "ISO-8859-9"},
    {"LATIN-6", "ISO-8859-10"}, {"LATIN-7", "ISO-8859-13"}, {"LATIN-8", "ISO-8859-14"},
    {"LATIN-9", "ISO-8859-15"}, {"CANADIAN", "ISO646-CA"},  {"FINNISH", "ISO646-FI"},
    {"FRENCH", "ISO646-FR"},    {"GERMAN", "ISO646-DE"},    {"ITALIAN", "ISO646-IT"},
    {"NORWEG", "ISO646-NO"},    {"PORTU", "ISO646-PT"},     {"SPANISH", "ISO646-ES"},
    {"SWEDISH", "ISO646-SE"},   {"UK", "ISO646-GB"},
};

// The seven-bit sets: a CHRS kludge gives them level 1.
constexpr std::string_view kSevenBit[] = {
    "ASCII", "CANADIAN", "DUTCH", "FINNISH", "FRENCH", "GERMAN", "ITALIAN",
    "NORWEG", "PORTU", "SPANISH", "SWEDISH", "SWISS", "UK",
};

std::string LibraryName(std::string_view identifier) {
  std::string id = CanonicalCharset(identifier);
  for (const Name& n : kLibraryNames) {
    if (id == n.fido) return std::string(n.library);
  }
  return id;
}

bool IsUtf8(std::string_view identifier) { return CanonicalCharset(identifier) == "UTF-8"; }

// A name that can be handed to iconv_open: letters, digits and - _ + . :
// only. A '/' or ',' would ask the library for other behaviour (dropping
// what it cannot convert), which a message's kludge must not choose.
bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '+' || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// Open conversions, one per pair of sets, kept for the life of the
// process: iconv opens are costly and a run meets few sets. Messages may
// name any number of sets, so the table is emptied when it is full. It is
// never destroyed: the descriptors stay reachable to the end.
constexpr std::size_t kMaxOpen = 64;

// Null when the library does not know one of the sets.
Converter ConverterOf(std::string_view from, std::string_view to) {
  static auto* open = new std::map<std::pair<std::string, std::string>, Converter>;
  const std::string lib_from = LibraryName(from), lib_to = LibraryName(to);
  if (!PlainName(lib_from) || !PlainName(lib_to)) return nullptr;
  std::pair<std::string, std::string> key{lib_from, lib_to + "//TRANSLIT"};
  auto it = open->find(key);
  if (it == open->end()) {
    if (open->size() >= kMaxOpen) {
      for (auto& [names, cd] : *open) CloseConverter(cd);
      open->clear();
    }
    Converter cd = OpenConverter(key.first, key.second);
    it = open->emplace(std::move(key), cd).first;
  }
  return it->second;
}

// The C library transliterates by the tables of the locale in use. The
// C.UTF-8 locale's strip accents ("e" for an accented e) where the plain
// C locale's give '?'; it is taken for conversions when the system has it,
// whatever locale the run was started in, so that a run's result does not
// depend on its environment.
class TranslitLocale {
 public:
  TranslitLocale() {
    static const locale_t loc = [] {
      locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
      return l ? l : newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
    }();
    if (loc) old_ = uselocale(loc);
  }
  ~TranslitLocale() {
    if (old_) uselocale(old_);
  }
  TranslitLocale(const TranslitLocale&) = delete;
  TranslitLocale& operator=(const TranslitLocale&) = delete;

 private:
  locale_t old_ = static_cast<locale_t>(0);
};

// The code point of a lone byte of `set`: -1 when it is no character on
// its own, -2 when it starts a longer one.
long LoneByte(std::string_view set, unsigned char byte) {
  Converter cd = ConverterOf(set, "UTF-32LE");
  if (!cd) return -1;
  ResetConverter(cd);
  char in = static_cast<char>(byte);
  char out[8];
  char* inp = &in;
  char* outp = out;
  std::size_t inleft = 1, outleft = sizeof out;
  if (const ConvertStop stop = ConvertSome(cd, &inp, &inleft, &outp, &outleft);
      stop != ConvertStop::Done) {
    return stop == ConvertStop::CutShort ? -2 : -1;
  }
  if (outleft != 4) return -1;
  const auto* u = reinterpret_cast<const unsigned char*>(out);
  return static_cast<long>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<unsigned long>(u[3]) << 24));
}

// `text` written in `to` by the C library, a closing shift sequence
// included; nothing when it cannot convert it.
std::optional<std::string> Written(std::string_view from, std::string_view to,
                                   std::string_view text) {
  Converter cd = ConverterOf(from, to);
  if (!cd) return std::nullopt;
  ResetConverter(cd);
  char out[64];
  char* inp = const_cast<char*>(text.data());
  char* outp = out;
  std::size_t inleft = text.size(), outleft = sizeof out;
  if (ConvertSome(cd, &inp, &inleft, &outp, &outleft) != ConvertStop::Done ||
      FinishConvert(cd, &outp, &outleft) != ConvertStop::Done) {
    return std::nullopt;
  }
  return std::string(out, static_cast<std::size_t>(outp - out));
}

// What `probe` says of the set, worked out once per set: probes cost
// conversions and a run meets few sets.
bool Remembered(std::map<std::string, bool>& known, std::string_view identifier,
                bool (*probe)(const std::string&)) {
  const std::string id = CanonicalCharset(identifier);
  auto it = known.find(id);
  if (it != known.end()) return it->second;
  if (known.size() >= kMaxOpen) known.clear();
  const bool result = probe(id);
  return known.emplace(id, result).first->second;
}

// The length of the UTF-8 character at the front of `text` when it is
// whole and in its shortest form, no surrogate and not past U+10FFFF;
// else 0.
std::size_t Utf8CharLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b = byte(0);
  if (b < 0x80) return 1;
  const std::size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || text.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // The second byte's range where the lead alone does not settle it.
  const unsigned char c = byte(1);
  if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c > 0x9F) || (b == 0xF0 && c < 0x90) ||
      (b == 0xF4 && c > 0x8F)) {
    return 0;
  }
  return n;
}

bool ValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = Utf8CharLength(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

// Whether the C library converts all of `text` from the set without
// meeting a byte that is no character of it.
bool ConvertsWhole(std::string_view identifier, std::string_view text) {
  Converter cd = ConverterOf(identifier, "UTF-8");
  if (!cd) return true;
  ResetConverter(cd);
  char* inp = const_cast<char*>(text.data());
  std::size_t inleft = text.size();
  char out[1024];
  while (inleft > 0) {
    char* outp = out;
    std::size_t outleft = sizeof out;
    const ConvertStop stop = ConvertSome(cd, &inp, &inleft, &outp, &outleft);
    if (stop != ConvertStop::Done && stop != ConvertStop::OutputFull) return false;
  }
  return true;
}

}  // namespace

std::string CanonicalCharset(std::string_view identifier) {
  std::string id = UpperAscii(std::string(identifier));
  for (const Name& n : kOldNames) {
    if (id == n.fido) return std::string(n.library);
  }
  return id;
}

bool CharsetKnown(std::string_view identifier) {
  return !identifier.empty() && ConverterOf(identifier, "UTF-8") &&
         ConverterOf("UTF-8", identifier);
}

int CharsetLevel(std::string_view identifier) {
  const std::string id = CanonicalCharset(identifier);
  if (id == "UTF-8") return 4;
  for (std::string_view s : kSevenBit) {
    if (id == s) return 1;
  }
  return 2;
}

bool IsSingleByte(std::string_view identifier) {
  static auto* known = new std::map<std::string, bool>;  // never destroyed, as above
  return Remembered(*known, identifier, [](const std::string& id) {
    bool single = !IsUtf8(id);
    for (int b = 128; single && b < 256; ++b) {
      if (LoneByte(id, static_cast<unsigned char>(b)) == -2) single = false;
    }
    return single;
  });
}

bool CharsetHoldsNul(std::string_view identifier) {
  static auto* known = new std::map<std::string, bool>;  // never destroyed, as above
  return Remembered(*known, identifier, [](const std::string& id) {
    const std::optional<std::string> a = Written("UTF-8", id, "A");
    return a && a->find('\0') != std::string::npos;
  });
}

bool WritesAsciiAsItIs(std::string_view identifier) {
  static auto* known = new std::map<std::string, bool>;  // never destroyed, as above
  return Remembered(*known, identifier, [](const std::string& id) {
    constexpr std::string_view kPlain = "AZaz09 .\r\n";
    return Written("UTF-8", id, kPlain) == kPlain && Written(id, "UTF-8", kPlain) == kPlain;
  });
}

bool ValidIn(std::string_view identifier, std::string_view text) {
  if (IsUtf8(identifier)) return ValidUtf8(text);
  if (IsSingleByte(identifier)) return true;
  return ConvertsWhole(identifier, text);
}

bool ByteIsText(std::string_view identifier, unsigned char byte) {
  if (!IsSingleByte(identifier)) return byte >= 0x80 || (byte >= 0x20 && byte != 0x7F);
  const long c = LoneByte(identifier, byte);
  return c >= 0x20 && !(c >= 0x7F && c < 0xA0);
}

void ConvertCharset(std::string_view from, std::string_view to, std::string_view in,
                    std::string& out, std::size_t max) {
  Converter cd = ConverterOf(from, to);
  if (!cd) {
    out.append(in.substr(0, max));
    return;
  }
  const TranslitLocale translit;
  ResetConverter(cd);
  const bool from_utf8 = IsUtf8(from);
  std::size_t room = max;  // bytes that may still be appended
  char* inp = const_cast<char*>(in.data());
  std::size_t inleft = in.size();
  const std::size_t start = out.size();
  std::size_t used = 0;  // bytes written past `start`
  while (inleft > 0 && room > 0) {
    const bool last_room = inleft * 4 + 64 >= room;
    const std::size_t chunk = last_room ? room : inleft * 4 + 64;
    out.resize(start + used + chunk);
    char* outp = out.data() + start + used;
    std::size_t outleft = chunk;
    const ConvertStop stop = ConvertSome(cd, &inp, &inleft, &outp, &outleft);
    used += chunk - outleft;
    room -= chunk - outleft;
    if (stop == ConvertStop::OutputFull) {
      if (last_room) break;  // the next character does not fit
      continue;
    }
    if (stop != ConvertStop::NoCharacter && stop != ConvertStop::CutShort) break;
    // Not a character of `from`: shown as '?', and so are the rest of a
    // broken UTF-8 sequence's bytes together.
    out.resize(start + used);
    if (room == 0) break;
    out += '?';
    ++used;
    --room;
    ++inp;
    --inleft;
    while (from_utf8 && inleft > 0 && (static_cast<unsigned char>(*inp) & 0xC0) == 0x80) {
      ++inp;
      --inleft;
    }
  }
  out.resize(start + used);
}

// Where a UTF-8 text of `size` bytes ends on a whole character: before
// the lead byte of a sequence that ends too soon, else `size`.
std::size_t WholeUtf8End(const std::string& text, std::size_t size) {
  std::size_t lead = size;
  while (lead > 0 && size - lead < 4 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
    --lead;
  }
  if (lead == 0) return size;
  const auto b = static_cast<unsigned char>(text[lead - 1]);
  const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return size - (lead - 1) < need ? lead - 1 : size;
}

std::string CutToCharacters(std::string_view set, std::string text, std::size_t max) {
  if (IsUtf8(set)) {
    text.resize(WholeUtf8End(text, std::min(max, text.size())));
    return text;
  }
  if (text.size() <= max) return text;
  if (IsSingleByte(set) || !CharsetKnown(set)) {
    text.resize(max);
    return text;
  }
  std::string cut;
  ConvertCharset(set, set, text, cut, max);
  return cut;
}

}  // namespace rovane
