// tgdelta-calc: the measurement window's result computation for scripts and measurement logs.
//
//   tgdelta-calc [OPTIONS] C4 R3 [C4_180 R3_180]
//   tgdelta-calc [OPTIONS] --batch
//   tgdelta-calc --check-record FILE
//   tgdelta-calc --protocol FILE --output OUT.docx [--object NAME]... [--lang ru|en]
//
// One output line per measurement: "TG<TAB>CX" (with --raw also the stored bytes of both), or
// "error<TAB>MESSAGE". Exit status 0: all computed; 1: at least one error line; 2: usage error,
// or the measurements could not be read or the results not written. --check-record: 0 every row
// of the record agrees, 1 a figure differs or the journal is damaged, 2 the file is unreadable.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"
#include "calc/extended.h"
#include "calc/phase.h"
#include "cli/audit.h"
#include "cli/batch.h"
#include "cli/platform.h"
#include "cli/protocol.h"
#include "record/texts.h"

#ifndef TGDELTA_VERSION
// Used when the build does not define the version itself. It has to be a string literal: --version
// joins it to the texts on both sides by literal concatenation, so a bare number would not
// compile.
#define TGDELTA_VERSION "0"
#endif

namespace {

// Printed on standard error after the message of every usage error; the full text, with the record
// and protocol forms, is in kHelp.
constexpr const char* kUsage =
    "Usage: tgdelta-calc [OPTIONS] C4 R3 [C4_180 R3_180]\n"
    "       tgdelta-calc [OPTIONS] --batch\n";

// In the examples \t puts a real tab into the text, as a result line holds one, while \\t and \\n
// print a backslash and a letter, which the shell's printf then expands.
constexpr const char* kHelp =
    "NAME\n"
    "    tgdelta-calc - loss tangent and capacitance from the balance readings of a Schering\n"
    "    bridge\n"
    "\n"
    "SYNOPSIS\n"
    "    tgdelta-calc [OPTIONS] C4 R3 [C4_180 R3_180]\n"
    "    tgdelta-calc [OPTIONS] --batch\n"
    "    tgdelta-calc --check-record FILE\n"
    "    tgdelta-calc --protocol FILE --output OUT.docx [--object NAME]... [--lang ru|en]\n"
    "\n"
    "DESCRIPTION\n"
    "    Computes tg delta in percent and Cx in picofarads exactly as the tgdelta window does.\n"
    "    C4 is the balance reading of C4 in microfarads, R3 that of R3 in ohms, written as they\n"
    "    would stand in the window's fields (a negative C4 selects the negative loss tangent).\n"
    "    Two readings give a single-phase measurement; four give a two-phase measurement\n"
    "    (0 degree C4 and R3, then 180 degree C4 and R3).\n"
    "\n"
    "    Each measurement prints one line: TG<TAB>CX, the texts of the window's result boxes,\n"
    "    or error<TAB>MESSAGE with the message of the window's error box.\n"
    "\n"
    "OPTIONS\n"
    "    --co 50.7|49.71    standard capacitor Co in pF (default 50.7)\n"
    "    --r4 3183|318.3    fixed arm R4 in ohms (default 3183)\n"
    "    --raw              also print the six stored bytes of tg delta (percent) and Cx as\n"
    "                       12 hex digits each: TG<TAB>CX<TAB>TGHEX<TAB>CXHEX\n"
    "    --batch            read one measurement a line from standard input, its 2 or 4\n"
    "                       readings separated by TAB\n"
    "    --check-record FILE\n"
    "                       audit a measurement record: FILE is the record's journal or a CSV\n"
    "                       file exported from it. Every row's tg delta and Cx are computed\n"
    "                       again from its readings, mode, Co and R4, and each figure that\n"
    "                       differs from the one the row holds is printed as a line\n"
    "                       \"row N: tg δ expected 1.20 found 1.21\" (N as the record\n"
    "                       window numbers the rows: the No. column of a CSV file), then\n"
    "                       \"N rows checked, all agree\" or how many differ. Damaged lines\n"
    "                       of a journal are reported and skipped. FILE may also be a\n"
    "                       protocol (.docx) written by tgdelta: its rows are computed again\n"
    "                       from the rows' part it carries, and each figure of its visible\n"
    "                       table that differs from that part is printed as a line too\n"
    "    --protocol FILE    write the protocol of the measurement of the record FILE (a\n"
    "                       journal or a CSV file exported from it) as a word-processing\n"
    "                       document (.docx): the header, the object passports, the table of\n"
    "                       rows by object, the trends, the conclusions and the signature\n"
    "                       lines. The header's settings and the passports are read beside\n"
    "                       FILE (protocol.settings, passports.journal), or where the\n"
    "                       windows keep them\n"
    "    --output OUT       with --protocol: the document to write; it is written whole under\n"
    "                       a temporary name and then put in place\n"
    "    --object NAME      with --protocol: only the rows of this object (may be repeated)\n"
    "    --lang ru|en       with --protocol: the document's language (default: as the window\n"
    "                       chooses it, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG)\n"
    "    --                 end of options: every further argument is a reading\n"
    "    -h, --help         print this help and exit\n"
    "    --version          print the version and exit\n"
    "\n"
    "    Arguments that begin with \"--\" are options; every other argument is a reading, so\n"
    "    \"tgdelta-calc -0.5 100\" is a negative C4.\n"
    "\n"
    "EXIT STATUS\n"
    "    0  every measurement was computed\n"
    "    1  at least one measurement gave an error line\n"
    "    2  the command line itself was wrong, the measurements could not be read or the\n"
    "       results could not be written (a message on standard error says which)\n"
    "\n"
    "    With --check-record: 0 every row agrees; 1 at least one figure differs or the\n"
    "    journal has damaged lines; 2 the file cannot be read or is not a record.\n"
    "    With --protocol: 0 the document was written; 2 FILE cannot be read or OUT cannot\n"
    "    be written (nothing is left at OUT).\n"
    "\n"
    "    A reader that stops reading early (as \"| head -1\" does) ends tgdelta-calc without\n"
    "    a message.\n"
    "\n"
    "EXAMPLES\n"
    "    $ tgdelta-calc 1.234 1000\n"
    "    123.40\t161.4\n"
    "    $ printf '0.012\\t1000\\n0.01\\t0\\n' | tgdelta-calc --batch\n"
    "    1.20\t161.4\n"
    "    error\tFloating point division by zero.\n";

// Returns the exit status so that main can report and leave in one statement. The message may
// quote an argument, so it is passed through %s: a percent sign typed by the user is printed, not
// read as a format.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "tgdelta-calc: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// A standard stream that failed ends the program with status 2 and says why, except when the
// reader of the results has gone away: a filter then ends quietly.
int StreamFailure(const char* what, int error) {
  // Only the message is dropped for a closed pipe; the status is still 2. Where SIGPIPE keeps its
  // default action, the signal ends the process before this test is reached.
  if (error != EPIPE)
    std::fprintf(stderr, "tgdelta-calc: cannot %s: %s.\n", what, std::strerror(error));
  return 2;
}

// Gives 0 or 2, never 1, so a caller that has its own status can let any nonzero value from here
// win over it.
int WriteResults(std::string_view text) {
  const int error = tgdelta::WriteAll(stdout, text);
  return error == 0 ? 0 : StreamFailure("write the results", error);
}

}  // namespace

// Reads the whole command line first, then runs exactly one mode, tested in this order: protocol,
// record check, batch, single measurement. Checks that involve several options wait until the loop
// is done, so the order in which options are typed does not matter to them. Help and version are
// answered inside the loop.
int main(int argc, char** argv) {
  tgdelta::FpuReset();
  // Has to come before the first output, since the loop below can already print help or an error.
  // On Windows a stream still in text mode would write each LF as CR LF.
  tgdelta::UseBinaryStandardStreams();
  // The pointers and views taken below refer to the strings in this vector; it is const and lives
  // until main returns, so they stay valid.
  const std::vector<std::string> args = tgdelta::CommandLineArguments(argc, argv);
  tgdelta::BatchOptions options;
  bool batch = false;
  std::vector<std::string> readings;
  bool optionsEnded = false;
  // The option values alone cannot show this: "--co 50.7" leaves them equal to the defaults, yet
  // it must still be refused beside --protocol or --check-record.
  bool choicesGiven = false;  // --co, --r4 or --raw
  // Null means the option was not given, which differs from an empty value that was given. When
  // one of these options is repeated, the last value wins; only --object collects its values.
  const std::string* recordFile = nullptr;
  const std::string* protocolFile = nullptr;
  const std::string* outputFile = nullptr;
  const std::string* language = nullptr;
  std::vector<std::string> objects;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A single dash does not make an option, except in "-h", so "-0.5" becomes a reading. A
    // reading that starts with two dashes gets through only after "--", and there "-h" counts as a
    // reading too.
    if (optionsEnded || !(arg.starts_with("--") || arg == "-h")) {
      readings.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      // Leaves at once: a mistake before this argument has already been reported, one after it is
      // not looked at.
      return WriteResults(kHelp);
    } else if (arg == "--version") {
      return WriteResults("tgdelta-calc " TGDELTA_VERSION "\n");
    } else if (arg == "--raw") {
      options.raw = true;
      choicesGiven = true;
    } else if (arg == "--check-record") {
      // The next argument is consumed whatever it looks like, so "--check-record --raw" names a
      // file called "--raw". With the option last, i + 1 equals args.size() and there is nothing
      // to take.
      if (i + 1 >= args.size()) return UsageError("--check-record needs a file");
      recordFile = &args[++i];
    } else if (arg == "--protocol" || arg == "--output" || arg == "--object" || arg == "--lang") {
      if (i + 1 >= args.size()) return UsageError(std::string(arg) + " needs a value");
      const std::string* value = &args[++i];
      if (arg == "--protocol") {
        protocolFile = value;
      } else if (arg == "--output") {
        outputFile = value;
      } else if (arg == "--object") {
        objects.push_back(*value);
      } else {
        if (*value != "ru" && *value != "en")
          return UsageError("--lang takes ru or en, not \"" + *value + "\"");
        language = value;
      }
    } else if (arg == "--batch") {
      batch = true;
    } else if (arg == "--co" || arg == "--r4") {
      if (i + 1 >= args.size()) return UsageError(std::string(arg) + " needs a value");
      const std::string_view value = args[++i];
      choicesGiven = true;
      if (arg == "--co") {
        // The choice is compared as text, not as a number, so "50.70" is refused although its
        // value is the same.
        if (value != "50.7" && value != "49.71")
          return UsageError("--co takes 50.7 or 49.71, not \"" + std::string(value) + "\"");
        // One flag holds the choice: true is 50.7, false is 49.71. The test above has left no
        // third value.
        options.co50_7 = value == "50.7";
      } else {
        if (value != "3183" && value != "318.3")
          return UsageError("--r4 takes 3183 or 318.3, not \"" + std::string(value) + "\"");
        options.r4_3183 = value == "3183";
      }
    } else {
      // Values are separate arguments, so "--co=50.7" matches no option and ends here.
      return UsageError("unknown option \"" + std::string(arg) + "\"");
    }
  }

  // Without this test a forgotten --protocol would let the run go on as a measurement and ignore
  // these options.
  if (protocolFile == nullptr && (outputFile != nullptr || language != nullptr || !objects.empty()))
    return UsageError("--output, --object and --lang go with --protocol");
  if (protocolFile != nullptr) {
    if (recordFile != nullptr || batch || !readings.empty() || choicesGiven)
      return UsageError("--protocol takes everything from the record alone");
    if (outputFile == nullptr) return UsageError("--protocol needs --output OUT.docx");
    tgdelta::ProtocolRequest request;
    request.record = *protocolFile;
    request.output = *outputFile;
    request.objects = objects;
    // The loop accepted only "ru" and "en", so whatever is not "ru" here is English. The system's
    // preference is asked for only when --lang was not given.
    request.language = language != nullptr
                           ? (*language == "ru" ? tgdelta::texts::Language::Russian
                                                : tgdelta::texts::Language::English)
                           : tgdelta::texts::FromPreferred({tgdelta::PreferredLanguage()});
    const tgdelta::ProtocolOutcome outcome = tgdelta::WriteProtocolOf(request);
    // A failure here concerns the files, not the command line, so its message is printed without
    // the usage text.
    if (outcome.status != 0) {
      std::fprintf(stderr, "tgdelta-calc: %s\n", outcome.message.c_str());
      return outcome.status;
    }
    // The message already ends with its own line end.
    return WriteResults(outcome.message);
  }

  if (recordFile != nullptr) {
    if (batch || !readings.empty() || choicesGiven)
      return UsageError("--check-record takes the readings and choices from the record alone");
    const tgdelta::AuditResult audit = tgdelta::CheckRecord(*recordFile);
    // Only status 2 puts its text in error. With status 1 the report is still the result and goes
    // to standard output.
    if (audit.status == 2) {
      std::fprintf(stderr, "tgdelta-calc: %s\n", audit.error.c_str());
      return 2;
    }
    const int status = WriteResults(audit.report);
    // A failed write outranks the audit: an audit status of 1 whose report could not be written
    // ends as 2.
    return status != 0 ? status : audit.status;
  }

  // One state serves the whole run. In batch mode each line starts from what the line before it
  // left, so lines must be computed in input order.
  tgdelta::CalcState state;
  std::string out;
  if (batch) {
    if (!readings.empty()) return UsageError("--batch takes no readings on the command line");
    const tgdelta::BatchEnd end = tgdelta::RunBatch(stdin, stdout, options, state);
    // Both errors can be set, because lines read before a failed read are still written and that
    // write can fail as well; then only the write failure is reported. Both come before
    // allComputed, which says nothing about lines that were never read or written.
    if (end.writeError != 0) return StreamFailure("write the results", end.writeError);
    if (end.readError != 0) return StreamFailure("read the measurements", end.readError);
    return end.allComputed ? 0 : 1;
  }
  // A call without arguments also ends here, with "got 0" and the usage text.
  if (readings.size() != 2 && readings.size() != 4)
    return UsageError("expected 2 or 4 readings, got " + std::to_string(readings.size()));
  // The outcome is kept until the line is written, since an error line is output as well and
  // belongs on standard output.
  const bool ok = tgdelta::ComputeLine(readings, options, state, out);
  const int status = WriteResults(out);
  return status != 0 ? status : ok ? 0 : 1;
}
