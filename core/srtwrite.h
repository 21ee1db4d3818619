// Writing the slot table back as an SRT file, saving it under a new name,
// and the range extract.
//
// A file is written in the code page it was read with (Lesson::srtcodepage;
// 0 = the bytes as they are), with a byte order mark when it had one, CR LF
// line ends, and for every cue: its number counted from 1, the time line
// "start --> end" in the SRT form (sec2str_3; a negative time is written as
// 0), the text lines (an empty line written as " ", so that the cue keeps
// its place on the next read) and one empty line.  An edited cue is written
// from its own text (Lesson::subown); a cue whose 932 text is still what the
// load read with the file's own text lines (Lesson::srtsource: tags and
// characters 932 lacks included).  A save writes nothing that a load would
// not read back to the 932 texts of the table, cue by cue, so the progress
// saved against them fits the file.  Every write is atomic.
#pragma once

#include <string>
#include <string_view>

#include "core/lesson.h"

namespace tl {

// The SRT text of the whole table in 932 (before the code-page step).
std::string srtText(const Lesson& l);
// The bytes of the file in the read code page, with the mark.
std::string srtBytes(const Lesson& l);
// A cue's text lines as the file holds them: each line with CR LF, an empty
// line as " "; no line at all gives one " " line.
void appendCueLines(std::string& out, std::string_view text);

struct SaveResult {
  bool ok = true;        // false: nothing changed, message says why
  bool written = false;  // a file was written
  std::string message;   // UTF-8; empty when there is nothing to show (after a
                         // write: which changed cues lost characters 932 lacks)
  // Nothing was written because the file's code page cannot hold what the
  // edited cues hold (unfit: those characters, UTF-8, each once, separated
  // by spaces; empty when the reason is only that the file would read back
  // otherwise; unfitCues: the numbers of the cues concerned, "1, 4").  The
  // caller asks: save again with asUtf8, or back to cue slot unfitSlot.
  bool needsUtf8 = false;
  std::string unfit, unfitCues;
  int32_t unfitSlot = 0;
};

// Writes the table over srtpath when srtdirty is on (else nothing, ok).
// After a successful write: subtime[0] := 0, srtdirty := off, and a saved
// adjustment (adjsaved) is cleared, since the written times now hold it
// (flgdirty goes on so that the progress file stops asking to apply it).
// The progress file on disk loses its adjustment in the same commit as the
// SRT write (writeSrtWithProgress).
// A failed write leaves the old file and every field as it was.
// asUtf8: the file is converted, every cue's own text written in UTF-8 with
// a byte order mark; afterwards srtcodepage is 65001 and srtsource the
// loaded text in UTF-8.  Any write turns textdirty off.
SaveResult srtsav(Lesson& l, bool asUtf8 = false);

// Save under a new name.  The new progress and memo paths are exedir +
// "sav/" + the new file name with ".dat" / ".txt".  Refuses (message, no
// change) when a progress or memo file already exists there, naming it.  Writes the new
// SRT (whatever srtdirty says) and moves the progress and memo files to their
// new names as one commit (writeSrtWithProgress): a failure changes no file
// and keeps every path.  On success srtpath, srtname,
// savpath and memopath name the new files and the write's effects of srtsav
// apply.  The caller then adds srtpath to the recent files, sets the caption
// and logs "字幕別名セーブしました".
SaveResult srtSaveAs(Lesson& l, const std::string& newpath, const std::string& exedir, bool asUtf8 = false);

struct ExtractResult {
  bool ok = false;
  std::string path;     // the file written
  int cues = 0;
  std::string message;  // UTF-8: success or failure text to show
};

// The range extract: all slots (suffix "_all") or slots top..bottom (suffix
// "_top-bottom"), numbered from 1, written to exedir + srtname without its
// extension + suffix + ".srt" (replacing such a file).  A cue starting at the
// previous cue's end, to the millisecond, has its start in the four-digit
// form.  Changes nothing in the table.  When the code page cannot hold an
// edited cue's text, the file is written in UTF-8 (with a mark) and the
// message says so.
ExtractResult srtExtract(const Lesson& l, bool all, int top, int bottom, const std::string& exedir);

}  // namespace tl
