/*
 * Packs log records into slots of eight bytes and reads them back. A record's kind has no field of
 * its own: it is recovered from the check, which must fit the number beside it. As the slots are
 * of fixed size, DecodeMarksLog can pass over a damaged one and still read those after it.
 */
#include "formats/marks_log.h"

#include "formats/bytes.h"

namespace rovane {
namespace {

// A kind missing from this list would be written but read back as damaged.
constexpr LogKind kKinds[] = {LogKind::Mark, LogKind::Staged, LogKind::FirstAnswer,
                              LogKind::Answer};

}  // namespace

bool Loggable(std::int64_t value) { return value >= 0 && value <= INT32_MAX; }

std::string EncodeLogRecords(const std::vector<LogRecord>& records) {
  std::string raw(records.size() * kLogRecordSize, '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(raw.data());
  for (const LogRecord& r : records) {
    Put32(out, r.value);
    // Number 5 as Staged gives fffffffa ^ 53000000 = acfffffa; decoding mixes fffffffa in again
    // and gets 53000000 back. Eight zero bytes yield ffffffff, which is no kind, so a zeroed slot
    // is not taken for a mark at offset 0.
    Put32(out + 4, ~r.value ^ static_cast<std::uint32_t>(r.kind));
    out += kLogRecordSize;
  }
  return raw;
}

Expected<LogRecord> DecodeLogRecord(std::string_view bytes, std::size_t at) {
  const auto offset = static_cast<std::int64_t>(at);
  if (at > bytes.size() || bytes.size() - at < kLogRecordSize) {
    return DamagedError({}, offset, "a record cut short");
  }
  const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
  const std::uint32_t value = Get32(raw);
  const std::uint32_t tag = Get32(raw + 4) ^ ~value;
  for (LogKind kind : kKinds) {
    if (tag == static_cast<std::uint32_t>(kind)) return LogRecord{kind, value};
  }
  return DamagedError({}, offset, "a record whose check fits no kind");
}

LogRecords DecodeMarksLog(std::string_view bytes) {
  LogRecords log;
  // Rounded down to whole slots: 20 bytes give 16, and the four left over are not read.
  log.whole = bytes.size() / kLogRecordSize * kLogRecordSize;
  for (std::size_t at = 0; at < log.whole; at += kLogRecordSize) {
    // A damaged one is a torn or garbled write: it stands for nothing.
    if (const Expected<LogRecord> r = DecodeLogRecord(bytes, at)) log.records.push_back(*r);
  }
  return log;
}

}  // namespace rovane
