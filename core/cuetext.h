// A cue's own text: what the edit window shows and what its OK stores.
//
// The own text is the cue as the file holds it, decoded (UTF-8, each line
// ending CR LF, tags kept), so an edit keeps every character the file had
// and every character typed.  The 932 form the dictation works on is derived
// from it exactly as a load of the written file derives it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/lesson.h"

namespace tl {

// The own text of cue slot: the edited text when the cue was edited since
// the load, else its lines in the file as the load decoded them; the 932
// text in UTF-8 when the file's lines cannot be found.  "" for no cue.
std::string cueOwnText(const Lesson& l, int32_t slot);

// The 932 text a load gives for a cue written from `own` into a file of
// `codepage` (in UTF-8 when that code page cannot hold it).  False when the
// written lines would not read back as one cue.
bool cueTextAsLoaded(std::string_view own, int codepage, std::string& ansi);

// OK of the edit: the typed text (UTF-8) becomes the cue's own text, its
// 932 form as loaded becomes subtext with the states of an edit (applyEdit:
// fully shown), and textdirty, srtdirty and flgdirty go on.  Returns the
// refusal (UTF-8) and changes nothing when the text cannot be a cue.
std::string storeCueText(Lesson& l, int32_t slot, std::string_view typed);

}  // namespace tl
