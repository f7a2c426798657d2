// What the tests of runs cut short (killed, or a power cut, at every point
// in turn) share: the sites an import and an export run over, the queued
// messages that carry their marker, and the checks of what the run to the
// end left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/stored_message.h"
#include "support/temp_dir.h"

namespace rovane::test {

inline constexpr int kBatch = 2;  // messages synced and marked together
inline const std::string kBatchEnv = "ROVANE_SYNC_BATCH=" + std::to_string(kBatch);

// The count of crash points that a whole run of the crash binary printed;
// 0, failing the test, when it printed none.
long CrashPointsOf(const RunResult& r);

// ---- import: netmail and one echomail area, three messages each;
// netmail 3 has a text of `long_text` bytes or a line more.

inline constexpr unsigned long kImportNow = 946684800;  // Sat Jan 01 00:00:00 2000 UTC
inline const std::vector<std::string> kImportArgs = {"data", "/W"};

std::map<std::string, StoredMessage> ImportMessages(std::size_t long_text);
void LayImport(const TempDir& dir, std::size_t long_text);

// Each published record of `datadir` by its subject.
std::map<std::string, std::string> RecordsBySubject(const std::string& datadir);

// After the run to the end over LayImport's site: every packet reads
// whole, every record is one of `want` (by subject) as it is there, each
// arrived exactly once, every stored message is its original with one
// gate mark, and nothing else is left. How many arrived more than once.
int CheckImport(const TempDir& dir, const std::map<std::string, std::string>& want,
                std::size_t long_text);

// ---- export: a queue for node 7 with netmail and the echo of sub 12.

inline constexpr unsigned long kExportNow = 1705320000;
inline const std::vector<std::string> kExportArgs = {"data", "/F"};

// Every queued message carries its marker "<<k>>" in its text.
std::string Marker(int k);
// Queued message `k`, from user k of node 1, of `type` (26: the sub type
// "12" as text) and `sub`, to `to` (email), with `text` after its marker.
std::string Queued(int k, std::uint16_t type, std::uint16_t sub, const std::string& to,
                   const std::string& text);
void LayExport(const TempDir& dir, const std::string& queue);

// Whether a data directory's file is one of the board's packets.
bool IsPacketName(const std::string& name);

// The stored messages of both areas by the marker (1..`last`, 0: none) of
// their queued message.
std::map<int, std::vector<std::string>> StoredByMarker(const TempDir& dir, int last);
// The serial of a MSGID line does not count when two runs' messages are
// compared; it is collected instead, where `serial` is given.
std::string WithoutSerial(std::string bytes, std::string* serial);
// The stored messages of a run never cut, by marker, without serials;
// each must be there once.
std::map<int, std::string> StoredOnce(const TempDir& reference, int last);

// After the run to the end: every stored message is one of `want` as it
// is there, whole; each arrived once or twice, a copy with the MSGID of
// its first and no two messages with one. How many arrived twice.
int CheckStored(const TempDir& dir, const std::map<int, std::string>& want, int last);

}  // namespace rovane::test
