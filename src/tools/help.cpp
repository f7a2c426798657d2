/*
 * Writes the fixed help and version texts to the stream the caller passes in, keeps no state and
 * leaves the exit status to the caller.
 */
#include "tools/help.h"

namespace rovane::tools {

// The usage lines show the name passed in as `p`, while the headline says "rovane" whatever the
// program was started as. Neighbouring literals join into one string, so a line of the text ends
// just where a \n is written; leaving one out runs two help lines together. The options, the exit
// statuses and figures such as the 60 seconds are plain text here and are not taken from the code
// that acts on them, so a change there has to be repeated by hand. Descriptions of the options
// start after 15 characters, and their continuation lines are indented to match.
void PrintHelp(std::ostream& out, const std::string& p, const char* version) {
  out << "rovane " << version
      << " - a two-way mail gateway between the network files of a WWIV board\n"
         "(P*.NET, s<node>.NET, BBSDATA.NET) and FidoNet stored messages (*.MSG).\n"
         "\n"
         "Usage: "
      << p << " [--quiet] [--log FILE] <DATAPATH> [/WF | /FW | /W | /F]\n"
      << "       " << p << " --check <DATAPATH>\n"
      << "       " << p << " --dump [--utf8] <FILE>...\n"
      << "       " << p << " --help | --version\n"
      << "\n"
         "  DATAPATH     the WWIV data directory that holds FIDO.NET\n"
         "  /WF          import (FidoNet to WWIV), then export (WWIV to FidoNet); the default\n"
         "  /FW          export, then import\n"
         "  /W           import only\n"
         "  /F           export only (switches in any case)\n"
         "  -q, --quiet  print only warnings and errors: nothing on a clean run\n"
         "  --log FILE   append every line of the listing, with its time, to FILE\n"
         "               (over FIDO.NET's LOGFILE:; LOGLEVEL: 1 errors, 2 also the\n"
         "               totals, 3 every line)\n"
         "  --check      read FIDO.NET as both passes do and show what a run would find:\n"
         "               every keyword (and a number a run would read only in part), the\n"
         "               data directory and each area's (can a run write them), the\n"
         "               queue, the node list; changes nothing and takes no lock\n"
         "  --dump       show stored messages, packets, queues, BBSDATA.NET, ROVANE.DAT,\n"
         "               ROVANE.KEY, ROVANE.MID or FIDO.NET in readable form, checking\n"
         "               them as they are read; with --utf8\n"
         "               a stored message's names, subject and text decoded from the\n"
         "               character set its CHRS kludge names (CP437 without one)\n"
         "  -h, --help   this text\n"
         "  --version    the name and version\n"
         "\n"
         "Exit status of a run:\n"
         "  0    the run went through cleanly\n"
         "  1    the usage line; or the run went on to its end after a reported error:\n"
         "       a configuration line error (FNET: 1O0 is one) or missing required\n"
         "       keyword, a number followed by a blank and other text (FNET: 100 x\n"
         "       reads as 100, warned of), a directory that cannot be found, an area\n"
         "       passed over (its directory cannot be read or written), no free packet\n"
         "       name, a report or statistics file that could not be written, a queue\n"
         "       that could not be deleted\n"
         "  3    another run holds the data directory: this one waited up to 60 seconds\n"
         "       (ROVANE_LOCK_WAIT seconds) and touched nothing\n"
         "  255  a fatal error, reported on standard output\n"
         "--check ends with 1 when something would make a run fail or lose mail, and\n"
         "--dump with 1 when a file cannot be read or is damaged; both else with 0.\n"
         "\n"
         "Environment: TZ (local times), ROVANE_LOCK_WAIT (seconds to wait for another\n"
         "run).\n"
         "See rovane(1).\n";
}

// Prints a single line, such as "rovane 1.0" for a version text of "1.0". `version` must not be
// null, here and in PrintHelp, since a stream may not be given a null character pointer.
void PrintVersion(std::ostream& out, const char* version) { out << "rovane " << version << "\n"; }

}  // namespace rovane::tools
