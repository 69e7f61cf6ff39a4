/*
 * Turns the outcome of loading and saving the high-score table into messages: German in code page
 * 437 on the text screen, English on standard error. LoadHighScores reports a file it could not
 * load and then goes on; SaveHighScores reports either an old file kept under another name, after
 * which it goes on, or a failed save, which ends the program. The constant tables at the top give
 * the words for a save step and for an error number, and each full report ends by waiting for a
 * key.
 */
#include "scores/file_reports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "pc/dos/program.h"
#include "pc/host.h"
#include "scores/high_score_file.h"
#include "text/console.h"

namespace {

constexpr uint8_t Black = 0;
constexpr uint8_t LightGrey = 7;
constexpr uint8_t White = 15;

// A std::string, so that the messages below can join it to literals with +.
const std::string TableName = HighScoreFileName;
const std::string Heading = "Die MURVEK-DUVO Highscore-Datei konnte nicht korrekt geladen werden !";

// The German word is a noun that follows "Beim", the English one a verb form that stands before
// "... failed".
struct StepWords {
  const char* German;   // "Beim ... von"
  const char* English;  // for standard error
};

// In the order of SaveStep.
constexpr StepWords Steps[] = {
    {"Anlegen", "creating"},
    {"Schreiben", "writing"},
    {"Sichern", "flushing"},
    {"Benennen", "naming"},
    {"Schlie\xE1"
     "en",
     "closing"},
    {"Aufbewahren", "keeping"},
    {"Umbenennen", "renaming"},
    {"Ersetzen", "replacing"},
    {"Sperren", "locking"},
};
// Only the count is checked: a step added before Locking without its words stops the build, but
// two rows in the wrong order would still compile and name the wrong step.
static_assert(std::size(Steps) == static_cast<size_t>(SaveStep::Locking) + 1);

struct Reason {
  int Error;
  const char* German;
};

// The escapes are code page 437 (\x84 is ä, \x94 ö, \x81 ü), so these texts are for the screen and
// are not sent to standard error.
constexpr Reason GermanReasons[] = {
    {ENOSPC, "Kein Platz mehr auf dem Datentr\x84ger"},
    {EDQUOT, "Kein Platz mehr im zugeteilten Kontingent"},
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Keine Berechtigung"},
    {EROFS, "Das Dateisystem ist schreibgesch\x81tzt"},
    {EIO, "Ein-/Ausgabefehler"},
    {EISDIR, "Ist ein Verzeichnis"},
    {NotRegularError, "Keine gew\x94hnliche Datei"},
};

// NotRegularError is answered before strerror is asked. Returning a std::string copies the text
// out of strerror's buffer, which a later call may overwrite.
std::string EnglishReason(int error) {
  return error == NotRegularError ? "not a regular file" : std::strerror(error);
}

// The colours are set again for every line, so the white of a heading does not carry over to the
// text under it.
void WriteLine(uint8_t foreground, std::string_view text) {
  SetColours(foreground, Black);
  ConsoleWrite(text);
  ConsoleWriteLineEnd();
}

// A line on standard error that a window started from the menu shows for a moment as well.
void NoticeLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  Notice(line);
}

// Another user's link in a shared sticky folder: the kernel would not follow it for this player,
// and neither does the game, so that its target is neither read nor replaced.
void ReportRefusedLink(const std::string& path) {
  std::fprintf(stderr,
               "duvo: %s is another user's link in a sticky folder that everyone may write: it is "
               "not followed, not read, and the table cannot be saved there\n",
               path.c_str());
  WriteLine(LightGrey, path + " ist eine Verkn\x81pfung eines anderen Benutzers in einem");
  WriteLine(LightGrey,
            "geteilten Ordner: ihr wird nicht gefolgt, sie wird weder gelesen noch ersetzt !");
}

// What the failed step worked on, as each language says it.
std::string GermanObject(const SaveFailure& failure) {
  // Joined directly to the step's noun, so the blank in front belongs to it: "Beim Schreiben der
  // neuen Datei" or "Beim Schreiben von dhigh.duv". When Unnamed is set, the new file has no name
  // to show.
  return failure.Unnamed ? std::string(" der neuen Datei") : " von " + failure.File;
}
std::string EnglishObject(const SaveFailure& failure) {
  return failure.Unnamed ? "the new file beside " + failure.File : failure.File;
}

// The last line says what became of the file that was there before: it is never touched.
std::string WhatStays(HighScoreFileState before) {
  switch (before) {
    case HighScoreFileState::Missing:
      return "Die Datei " + TableName + " wurde nicht angelegt.";
    case HighScoreFileState::NotRegular:
      return TableName + " ist keine gew\x94hnliche Datei und bleibt, wie es ist.";
    // A damaged file was still read, so it comes here too and gets the general sentence below.
    case HighScoreFileState::Read:
    case HighScoreFileState::Unreadable:
      break;
  }
  return "Die bisherige Datei " + TableName + " bleibt unver\x84ndert.";
}

}  // namespace

void DiscardWaitingKeys() {
  while (KeyWaiting()) ReadKey();
}

std::string GermanReason(int error) {
  for (const Reason& reason : GermanReasons)
    if (reason.Error == error) return reason.German;
  // An error without a row above is shown in the system's words, so a reason is never left blank.
  return EnglishReason(error);
}

void ReportUnloadableFile(const std::string& path, const HighScoreFileRead& read) {
  WriteLine(White, "Achtung !");
  WriteLine(LightGrey, Heading);
  switch (read.State) {
    case HighScoreFileState::Unreadable:
      std::fprintf(stderr,
                   "duvo: cannot read the high scores in %s: %s; it will be kept as %s.bak (or "
                   "under a number if that is taken) when the table is saved\n",
                   path.c_str(), EnglishReason(read.Error).c_str(), path.c_str());
      WriteLine(LightGrey, "Beim Lesen von " + path + ": " + GermanReason(read.Error));
      WriteLine(LightGrey, "Die Datei wird beim Speichern als " + path +
                               ".bak (oder mit Nummer) aufbewahrt !");
      break;
    case HighScoreFileState::NotRegular:
      // A refused link arrives under the state NotRegular and only its error tells it apart, so it
      // is tested before the general message.
      if (read.Error == RefusedLinkError) {
        ReportRefusedLink(path);
        break;
      }
      std::fprintf(stderr,
                   "duvo: %s is not a regular file: it is not read, and the table cannot be "
                   "saved there\n",
                   path.c_str());
      WriteLine(LightGrey, path + " ist keine gew\x94hnliche Datei und wird nicht gelesen !");
      break;
    case HighScoreFileState::Missing:
    case HighScoreFileState::Read:
      // LoadHighScores does not report a file it has read, so from there this is the missing file.
      // The literal is cut after \x81 because a hexadecimal escape takes in every hex digit that
      // follows, and the b would be one.
      WriteLine(LightGrey,
                "Die m\x94"
                "glicherweise vorhandene, fehlerhafte Datei wird \x81"
                "berschrieben !");
      break;
  }
  WriteLine(LightGrey, "Taste, um fortzufahren . . .");
  // Takes one byte only; the second half of an extended key is left to the DiscardWaitingKeys at
  // the end of LoadHighScores.
  ReadKey();
}

std::string ReportBackupDirectory(const std::string& name) {
  NoticeLine("duvo: " + name +
             " is a directory, not a kept high-score file: it stays as it is, and the next "
             "name is used");
  return name + " ist ein Verzeichnis und bleibt, wie es ist.";
}

// If dhigh.duv.bak is a directory and dhigh.duv.2.bak an earlier kept file, kept.Name is
// dhigh.duv.3.bak and kept.Directories holds only the first.
void ReportKeptFile(const std::string& path, const HighScoreFileRead& read, const KeptFile& kept) {
  // SaveHighScores keeps an old file only when it was unreadable or damaged, so anything not
  // Unreadable is worded as damaged.
  const bool unreadable = read.State == HighScoreFileState::Unreadable;
  std::vector<std::string> directories;
  // The German lines are collected here and written later, because the screen is cleared in
  // between.
  for (const std::string& name : kept.Directories)
    directories.push_back(ReportBackupDirectory(name));
  const std::string why = unreadable ? "could not be read (" + EnglishReason(read.Error) + ")"
                                     : std::string("was damaged");
  NoticeLine("duvo: the high-score file " + path + " " + why + "; it is kept as " + kept.Name);
  // Over the table, which the high-score screen draws again after the key.
  SetColours(LightGrey, Black);
  ConsoleClearScreen();
  WriteLine(White, "Achtung !");
  WriteLine(LightGrey, "Die MURVEK-DUVO Highscore-Datei " + path +
                           (unreadable ? " war nicht lesbar !"
                                       : " war besch\x84"
                                         "digt !"));
  WriteLine(LightGrey, "Die alte Datei ist als " + kept.Name + " aufbewahrt.");
  for (const std::string& line : directories) WriteLine(LightGrey, line);
  WriteLine(LightGrey, "Taste, um fortzufahren . . .");
  DiscardWaitingKeys();
  ReadKey();
  SetColours(LightGrey, Black);
}

void StopOnSaveFailure(const SaveFailure& failure, HighScoreFileState before) {
  // Whatever ends the program from here on (a closed window, the end of a script), the table
  // was not saved.
  NoteFailure(ExitStatus::SaveFailed);
  // The step's enum value is the index, which is why the rows of Steps must keep the order of
  // SaveStep.
  const StepWords& step = Steps[static_cast<int>(failure.Step)];
  std::fprintf(stderr, "duvo: cannot save the high scores in %s: %s %s failed: %s\n",
               HighScoreFileName, step.English, EnglishObject(failure).c_str(),
               EnglishReason(failure.Error).c_str());
  // The high-score screen has narrowed the window to rows 7 to 25 when it saves; this report takes
  // the whole screen.
  ConsoleWindow(1, 1, 80, 25);
  SetColours(LightGrey, Black);
  ConsoleClearScreen();
  WriteLine(White, "Fehler !");
  WriteLine(LightGrey,
            "Die MURVEK-DUVO Highscore-Datei " + TableName + " konnte nicht gespeichert werden !");
  WriteLine(LightGrey, std::string("Beim ") + step.German + GermanObject(failure) + ": " +
                           GermanReason(failure.Error));
  WriteLine(LightGrey, WhatStays(before));
  WriteLine(LightGrey, "Taste, um das Programm zu beenden . . .");
  // Without this a key typed before the message appeared would end the program with the message
  // unread.
  DiscardWaitingKeys();
  ReadKey();
  // Must not return: SaveHighScores would go on and record the table as saved.
  EndProgram(ExitStatus::SaveFailed);
}
